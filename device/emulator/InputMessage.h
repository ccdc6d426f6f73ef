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

struct InputError {
    std::string message; // names the field at fault
};

using Input = std::variant<KeyInput, InputError>;

Input parseInput(std::string_view text);

// The keys the emulated phone and its keyboard have; any other code is refused.
bool isDeviceKey(unsigned vk);

} // namespace tapvane::emulator
