// Everything the engine remembers between events. It lives as long as the service; the host and the action
// menu read and set the fields that belong to them (captureWindow, menuTracking, the injected modifiers).
#pragma once

#include <ce/types.h>

#include <array>
#include <cstdint>

namespace tapvane::service {

// The state of the pending key. The value 2 is never used.
enum class KeyState : std::uint16_t { Idle = 0, HoldWait = 1, DoubleClickWait = 3 };

inline constexpr std::size_t kProcessPathCapacity = 260;

struct EngineState {
    std::int32_t bracketDepth = 0; // open injection brackets
    HWND captureWindow = nullptr;  // receives every key event first; none when null
    bool menuTracking = false;     // the action menu is on screen
    bool shiftInjected = false;    // the engine holds an injected Shift down
    bool ctrlInjected = false;     // the engine holds an injected Control down
    std::uint16_t pendingKey = 0;  // the key being timed; 0 = none
    std::uint8_t pendingSet = 0;   // the set pendingKey was pressed in
    KeyState keyState = KeyState::Idle;
    bool producedFlag = false;      // the hold cycle has typed something since the press
    bool holdDone = false;          // a hold or double-click result came out; auto-repeat is swallowed
    std::int32_t cycleIndex = 0;    // index of the character the cycle shows last; -1 before the first
    std::uint32_t lastUpTick = 0;   // tick count at the last release of the pending key
    HWND lastFocusWindow = nullptr; // focus window and process at the last exclusion test
    DWORD lastProcess = 0;
    bool excluded = false;                                 // lastProcess is on the exception list
    std::array<WCHAR, kProcessPathCapacity> processPath{}; // executable path of lastProcess
};

} // namespace tapvane::service
