// The messages a page sends over its WebSocket, checked before they reach the device.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tapvane::emulator {

// {"type":"key","vk":65,"down":true}: a key of the device pressed or released. A release may carry
// "abandoned": true when the page lets go of a key because it lost the keyboard (another window took
// it, the tab was hidden or closed) rather than because the user let go.
struct KeyInput {
    std::uint8_t vk = 0;
    bool down = false;
    // A release the server makes for a page that went away while holding the key, rather than one the
    // user made: the device takes it back without completing the press.
    bool abandoned = false;
    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

// "Tune to my typing": {"type":"tune","action":"start"} begins recording the keys the device gets;
// {"type":"tune","action":"finish","text":"the practice text"} ends it and has the recording tuned;
// {"type":"tune","action":"cancel"} ends it without; {"type":"tune","action":"store",
// "doubleClickTimeout":ms,"holdTimeout":ms} stores two timeouts in the settings file and the service.
enum class TuneAction { Start, Finish, Cancel, Store };
struct TuneInput {
    TuneAction action = TuneAction::Start;
    std::string text; // UTF-8
    std::uint16_t doubleClickTimeout = 0;
    std::uint16_t holdTimeout = 0;
    friend bool operator==(const TuneInput&, const TuneInput&) = default;
};

// The practice text is a line or two; the timeouts are items of the Keycaps page's lists, 80 to 580 ms in
// steps of 20, so that the configuration program shows what was stored.
inline constexpr std::size_t kMaxTuneTextBytes = 1000;
inline constexpr std::uint16_t kFirstTimeoutItem = 80;
inline constexpr std::uint16_t kLastTimeoutItem = 580;
inline constexpr std::uint16_t kTimeoutItemStep = 20;

struct InputError {
    std::string message; // names the field at fault
};

using Input = std::variant<KeyInput, TuneInput, InputError>;

Input parseInput(std::string_view text);

// The keys the emulated phone and its keyboard have; any other code is refused.
bool isDeviceKey(unsigned vk);

} // namespace tapvane::emulator
