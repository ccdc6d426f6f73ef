// Counts the instructions an event costs, for callgrind: plays the typing stream once through the engine
// ("loop"), or through the bare layout lookup the time benchmark compares with ("baseline"), and collects
// only while it plays; "hook" plays the engine without collecting, for callgrind's own --toggle-collect on
// the engine's entry points. Run it through bench/service/engine-instructions.sh, which divides by the
// events.
#include "shared/SettingsRecord.h"
#include "tests/service/TypingStream.h"

#include <ce/messages.h>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>

namespace tapvane::service::testing {
namespace {

constexpr std::size_t kKeystrokes = 20'000;
// Keeps the baseline's lookups from being optimised away.
volatile std::size_t sink = 0;

std::size_t playEngine(const std::vector<StreamEvent>& stream, bool collect) {
    ServiceKeyLayout layout;
    SettingsRecord record;
    ServiceExceptionList exceptions = typingExceptionList();
    RecordingPlatform device;
    defineTypingLayout(layout);
    applyDefaults(record);
    addTypingWindows(device);
    device.recording = false;
    Engine engine(layout, record, exceptions, device);
    StreamPlayer player(engine, device);
    if (collect) CALLGRIND_TOGGLE_COLLECT;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        record.holdAction = typingHoldAction(i);
        player.play(stream[i]);
    }
    if (collect) CALLGRIND_TOGGLE_COLLECT;
    return stream.size();
}

std::size_t playBaseline(const std::vector<StreamEvent>& stream) {
    ServiceKeyLayout layout;
    defineTypingLayout(layout);
    std::array<bool, 256> keyDown{};
    std::size_t defined = 0;
    CALLGRIND_TOGGLE_COLLECT;
    for (const StreamEvent& event : stream) {
        const int set = keyDown[VK_SHIFT] ? 1 : 0;
        defined += layout.keyType[set][event.vk & 0xFF] != 0;
        keyDown[event.vk & 0xFF] = event.message == WM_KEYDOWN;
    }
    CALLGRIND_TOGGLE_COLLECT;
    sink = defined;
    return stream.size();
}

} // namespace
} // namespace tapvane::service::testing

int main(int argc, char** argv) {
    using namespace tapvane::service::testing;
    const char* mode = argc > 1 ? argv[1] : "loop";
    const std::vector<StreamEvent> stream = makeTypingStream(kKeystrokes, 7);
    std::size_t events = 0;
    if (std::strcmp(mode, "baseline") == 0) {
        events = playBaseline(stream);
    } else if (std::strcmp(mode, "loop") == 0 || std::strcmp(mode, "hook") == 0) {
        events = playEngine(stream, std::strcmp(mode, "loop") == 0);
    } else {
        std::fprintf(stderr, "engine_instructions: unknown mode \"%s\" (loop, hook or baseline)\n", mode);
        return 2;
    }
    std::printf("%zu\n", events);
    return 0;
}
