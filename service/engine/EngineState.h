// Everything the engine remembers between events. It lives as long as the service; the host and the action
// menu read and set the fields that belong to them (captureWindow, menuTracking, the injected modifiers).
#pragma once

#include <ce/types.h>

#include <array>
#include <bitset>
#include <cstdint>

namespace tapvane::service {

// The state of the pending key. The value 2 is never used.
enum class KeyState : std::uint16_t { Idle = 0, HoldWait = 1, DoubleClickWait = 3 };

inline constexpr std::size_t kProcessPathCapacity = 260;
inline constexpr std::size_t kKeyCodes = 256;

// The keys a fake chain is producing: the key the user pressed and every key that its fakes injected on
// the way. A chain that comes back to one of them is a loop.
using KeySet = std::bitset<kKeyCodes>;

// What the engine did with a press of one key, kept until the key goes up so that the release matches the
// press whatever changed in between (menu, settings, layout, focus).
struct KeyPress {
    bool down = false;      // the key is held: a key-down was seen and its key-up is still to come
    bool reached = false;   // the application received a key-down: the key's own, or the engine's copy
    std::int8_t set = -1;   // the key set the press was taken in (-1 until step 7 takes it); kept to the end
    std::uint8_t fake = 0;  // the fake key the engine holds down for this press; 0 = none
    bool timed = false;     // the press armed the key: it became the pending key
    KeySet chain;           // the keys the press's fake chain is producing, this key included
};

// A press of a key the engine injected without a bracket. Such a key comes back through the hook like a typed
// key, but several chains may hold it down at once (two held keys whose fakes meet): each chain's press is a
// record of its own, told apart by its chain, so that a chain's key-up ends only the press that chain put down.
struct InjectedPress {
    std::uint8_t vk = 0;
    KeyPress press;
};

// Injected presses held at once; far more than the chains of the keys a user can hold produce.
inline constexpr std::size_t kInjectedPressCapacity = 256;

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
    KeySet pendingChain;                                   // the chain of pendingKey's press
    std::array<KeyPress, kKeyCodes> hardwarePresses{};     // per vk
    std::array<InjectedPress, kInjectedPressCapacity> injectedPresses{}; // the first injectedPressCount are held
    std::size_t injectedPressCount = 0;
};

} // namespace tapvane::service
