// A long, realistic stream of typing for the allocation test and the benchmark: text with capitals,
// quick taps, double clicks, holds with the keyboard's auto-repeat, arrows and focus changes between four
// applications, one of them on an exception list of 20 paths. The stream is fixed by its seed.
#pragma once

#include "service/actionmenu/ActionMenu.h"
#include "service/engine/Engine.h"
#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "tests/service/RecordingPlatform.h"

#include <cstdint>
#include <vector>

namespace tapvane::service::testing {

struct StreamEvent {
    UINT message; // WM_KEYDOWN or WM_KEYUP
    unsigned vk;
    std::uint32_t delay;  // milliseconds since the previous event
    std::uintptr_t focus; // the window that takes the focus before the event; 0 = unchanged
};

// Letters: most Char keys with a capital and an option code, vowels with a cycle string, a few VKey keys,
// one faked key; digits, space and punctuation are not configured.
void defineTypingLayout(ServiceKeyLayout& layout);
// 20 paths; the last is the executable of the excluded application.
ServiceExceptionList typingExceptionList();
// Windows 1 to 4 of four processes; window 3 belongs to the excluded application.
void addTypingWindows(RecordingPlatform& device);
std::vector<StreamEvent> makeTypingStream(std::size_t keystrokes, std::uint32_t seed);
// The hold action in force at event `index` of a stream: Option, Capital and Cycle in turn, a stretch of
// events each, so that holds and cycles both run.
std::uint16_t typingHoldAction(std::size_t index);

// Plays events into the engine the way the device would: time passes with its timers, the focus moves,
// the key state follows every event that passes, and posted menu requests reach the action menu.
class StreamPlayer {
public:
    StreamPlayer(Engine& engine, RecordingPlatform& device, ActionMenu* actionMenu = nullptr)
        : engine_(engine), device_(device), actionMenu_(actionMenu) {}

    bool play(const StreamEvent& event);

private:
    Engine& engine_;
    RecordingPlatform& device_;
    ActionMenu* actionMenu_;
};

} // namespace tapvane::service::testing
