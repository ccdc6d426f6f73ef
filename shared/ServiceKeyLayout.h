// The key layout as the service keeps it: no comments, and per set and vk the cycle string as a
// zero-terminated copy with its length in one byte. The engine reads it on every key event.
#pragma once

#include "shared/KeyCode.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tapvane {

struct ServiceKeyLayout {
    std::uint8_t shiftKey = 0;
    std::uint8_t reserved = 0;
    std::array<std::array<std::uint8_t, kVirtualKeys>, kKeySets> keyType{};
    std::array<std::uint8_t, kVirtualKeys> fakeFlag{};
    std::array<std::uint8_t, kVirtualKeys> fakeCode{};
    std::array<std::array<KeyCode, kVirtualKeys>, kKeySets> shiftCode{};
    std::array<std::array<KeyCode, kVirtualKeys>, kKeySets> optionCode{};
    std::array<std::array<std::uint8_t, kVirtualKeys>, kKeySets> stringLength{};
    std::array<std::array<std::unique_ptr<char16_t[]>, kVirtualKeys>, kKeySets> string{};

    // The key has neither a shift code nor an option code nor a string in this set.
    bool hasNoCodes(int set, int vk) const {
        return !shiftCode[set][vk].present() && !optionCode[set][vk].present() && stringLength[set][vk] == 0;
    }
    // The selection modifier of the D-pad: shiftKey, or Caps Lock when it is 0.
    std::uint8_t selectionModifier() const { return shiftKey != 0 ? shiftKey : VK_CAPITAL_DEFAULT; }
};

} // namespace tapvane
