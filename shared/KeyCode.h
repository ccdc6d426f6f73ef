// A key code of a layout: what a key produces for its shift or option code.
#pragma once

#include <cstdint>

namespace tapvane {

enum class CodeType : std::uint16_t {
    None = 0,
    VKey = 1, // a virtual-key code in the low byte of `code`
    Char = 2, // a UTF-16 code unit
};

// 4 bytes on disk: unsigned 16-bit type, then unsigned 16-bit code.
struct KeyCode {
    std::uint16_t type = 0;
    std::uint16_t code = 0;

    constexpr bool present() const { return type != 0; }
    friend constexpr bool operator==(const KeyCode&, const KeyCode&) = default;
};
static_assert(sizeof(KeyCode) == 4);

inline constexpr int kKeySets = 2; // set 0 normal, set 1 shifted
inline constexpr int kVirtualKeys = 256;
inline constexpr std::uint8_t VK_CAPITAL_DEFAULT = 20; // the selection modifier when shiftKey is 0

} // namespace tapvane
