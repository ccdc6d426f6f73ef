// The key layout as the configuration program edits it: every table and every text of a layout file.
#pragma once

#include "shared/KeyCode.h"

#include <array>
#include <cstdint>
#include <string>

namespace tapvane {

// The fixed tables and the codes of a layout: everything but its texts.
struct KeyTables {
    std::uint8_t shiftKey = 0; // selection modifier; 0 means VK_CAPITAL
    std::uint8_t reserved = 0; // carried unchanged from file to file
    std::array<std::array<std::uint8_t, kVirtualKeys>, kKeySets> keyType{}; // CodeType per set and vk
    std::array<std::uint8_t, kVirtualKeys> fakeFlag{};
    std::array<std::uint8_t, kVirtualKeys> fakeCode{};
    std::array<std::array<KeyCode, kVirtualKeys>, kKeySets> shiftCode{};
    std::array<std::array<KeyCode, kVirtualKeys>, kKeySets> optionCode{};

    bool defined(int set, int vk) const { return keyType[set][vk] != 0; }
    friend bool operator==(const KeyTables&, const KeyTables&) = default;
};

struct KeyLayout : KeyTables {
    std::array<std::array<std::u16string, kVirtualKeys>, kKeySets> comment; // no "{}": clang 14 crashes on it
    std::array<std::array<std::u16string, kVirtualKeys>, kKeySets> string;

    // Every byte 0, every text empty: no key is defined.
    void clear() { *this = KeyLayout{}; }
    friend bool operator==(const KeyLayout&, const KeyLayout&) = default;
};

// Deep copy of every field; the value type makes it an assignment.
inline void copy(KeyLayout& target, const KeyLayout& source) {
    target = source;
}

} // namespace tapvane
