#pragma once

#include <ce/types.h>

#include <array>
#include <optional>

namespace ce::kernel {

// The character a key-down types on the US layout for the given key state (bit 0x80 down, 0x01 toggled):
// letters (capital when Shift and Caps Lock differ), digits and their shifted symbols, the punctuation keys
// 0xBA-0xDE, Space, Backspace 8 and Enter 13; with Control held, a letter gives its control character.
// Nothing for keys that type no character.
std::optional<WCHAR> usLayoutCharacter(BYTE vk, const std::array<BYTE, 256>& keys);

} // namespace ce::kernel
