// The codes of the key layout editor and how they are written: the character a key types on the US
// keyboard, the key that types a character, typed hexadecimal codes and the text a code field shows.
#pragma once

#include "shared/KeyCode.h"

#include <ce/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tapvane::editor {

// Shift with the digit keys 0x30 to 0x39, in that order.
inline constexpr std::u16string_view ShiftedDigitRow = u")!@#$%^&*(";

// The entries of every "Type:" list of the editor: index 0 is VKey (type 1), index 1 Char (type 2).
inline constexpr std::array<std::u16string_view, 2> kCodeTypeNames{u"VKey", u"Char"};
constexpr CodeType codeTypeOfIndex(int index) {
    return static_cast<CodeType>(index + 1);
}
constexpr int indexOfCodeType(CodeType type) {
    return static_cast<int>(type) - 1;
}

// The character the key types on the US keyboard with or without shift; 0 when it types none.
char16_t keyToChar(std::uint8_t vk, bool shifted);

// The key that types a character, and whether it needs shift; vk 0 when no key types it.
struct CharKey {
    std::uint8_t vk = 0;
    bool needsShift = false;
    friend constexpr bool operator==(const CharKey&, const CharKey&) = default;
};
CharKey charToKey(char16_t ch);

// A typed hexadecimal code with an optional "0x" prefix; -1 when the text is empty or not hexadecimal.
// Callers keep the low 8 or 16 bits of a valid result.
std::int32_t parseCode(std::u16string_view text);
inline constexpr std::int32_t kInvalidCode = -1;

// "0x%X" of a code: upper-case hexadecimal without leading zeros.
std::u16string hexCodeText(std::uint32_t value);
// What a code field shows: nothing for None, "0x%X" for VKey, the character for Char. For the key-code
// field (`asKey`) a Char value is a virtual-key code and shows the character its key types.
std::u16string codeText(std::uint32_t value, CodeType type, bool asKey, bool shifted);

// Replaces an edit field's whole text and puts the caret at its end.
void setFieldText(HWND edit, std::u16string_view text);
// The field's whole text.
std::u16string fieldText(HWND edit);
// Writes `codeText` of the code into the edit field, caret at the end.
void setCodeText(HWND edit, std::uint32_t value, CodeType type, bool asKey = false, bool shifted = false);

} // namespace tapvane::editor
