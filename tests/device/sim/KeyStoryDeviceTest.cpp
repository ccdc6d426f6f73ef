// Random layouts, settings and key streams from fixed seeds, read as the engine's fuzz target reads its
// input, played through the whole device into Notes: once every key is released and time has passed, no
// key is down in the device's key state (so no injected modifier is held) and the service does nothing
// more, however long the device waits.
#include "fuzz/service/KeyStory.h"
#include "tests/device/sim/WholeDevice.h"

#include <ce/keyboard.h>

#include <array>
#include <random>
#include <sstream>

namespace tapvane::sim::testing {
namespace {

tools::LayoutImage layoutOf(const fuzz::KeyStory& story) {
    tools::LayoutImage image;
    image.shiftKey = story.shiftKey;
    for (const fuzz::StoryKey& key : story.keys) {
        image.keyType[key.set][key.vk] = static_cast<std::uint8_t>(key.type);
        image.entries[key.set][key.vk].shiftCode = key.shiftCode;
        image.entries[key.set][key.vk].optionCode = key.optionCode;
        image.entries[key.set][key.vk].string.units = key.string;
    }
    for (const fuzz::StoryFake& fake : story.fakes) {
        image.fakeFlag[fake.vk] = 1;
        image.fakeCode[fake.vk] = fake.code;
    }
    return image;
}

std::string hexKey(BYTE vk) {
    std::ostringstream out;
    out << "0x" << std::hex << static_cast<unsigned>(vk);
    return out.str();
}

class KeyStoryTest : public WholeDeviceTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(KeyStoryTest, LeavesNoKeyDownAndNothingRunning) {
    std::mt19937 random(GetParam());
    std::vector<std::uint8_t> bytes(240);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    const fuzz::KeyStory story = fuzz::readStory(bytes);

    Boot how;
    how.layout = layoutOf(story);
    how.settings->record = story.record;
    boot(how);

    std::array<bool, 256> held{};
    SettingsRecord record = story.record;
    std::string script; // what has been played, for the failure message
    const auto playStep = [&](const std::string& token) {
        play(token);
        script += token + " ";
    };
    for (const fuzz::StoryStep& step : story.steps) {
        using Kind = fuzz::StoryStep::Kind;
        switch (step.kind) {
        case Kind::Down:
            held[step.vk] = true;
            playStep("d:" + hexKey(step.vk));
            break;
        case Kind::Up:
            held[step.vk] = false;
            playStep("u:" + hexKey(step.vk));
            break;
        case Kind::Wait:
            playStep("t:" + std::to_string(step.ms));
            break;
        case Kind::SetField:
            *fuzz::storyField(record, step.field) = step.value;
            sendRecord(record);
            script += "(settings) ";
            break;
        default:
            break; // the engine's target plays the rest; here the device has no such commands to give
        }
    }
    for (unsigned vk = 0; vk < 256; ++vk)
        if (held[vk]) playStep("u:" + hexKey(static_cast<BYTE>(vk)));
    playStep("t:60000");

    std::vector<BYTE> down;
    for (int vk = 1; vk < 256; ++vk)
        if (GetAsyncKeyState(vk) != 0) down.push_back(static_cast<BYTE>(vk));
    EXPECT_TRUE(down.empty()) << "keys down in the device's key state after: " << script;
    const std::size_t before = device().trace().size();
    play("t:600000");
    EXPECT_EQ(device().trace().size(), before) << "the device still does something after: " << script;
    EXPECT_TRUE(device().processRunning(sim().serviceProcess()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyStoryTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

} // namespace
} // namespace tapvane::sim::testing
