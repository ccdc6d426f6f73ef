/*
 * Converts between key codes, characters and the text of edit fields. Key-to-character and
 * character-to-key lookups share the punctuation table and the shifted digit row, so a change
 * there affects both directions. Codes are parsed from hexadecimal text and written back as such,
 * and the field helpers at the end carry these texts to and from the window controls.
 */
#include "config/editor/KeyNames.h"

#include <ce/controls.h>
#include <ce/windows.h>

#include <optional>

namespace tapvane::editor {
namespace {

// The US punctuation keys: their virtual-key code and the characters they type without and with shift.
struct PunctuationKey {
    std::uint8_t vk;
    char16_t plain;
    char16_t shifted;
};

constexpr std::array<PunctuationKey, 11> kPunctuationKeys{{
    {0xBA, u';', u':'},
    {0xBB, u'=', u'+'},
    {0xBC, u',', u'<'},
    {0xBD, u'-', u'_'},
    {0xBE, u'.', u'>'},
    {0xBF, u'/', u'?'},
    {0xC0, u'`', u'~'},
    {0xDB, u'[', u'{'},
    {0xDC, u'\\', u'|'},
    {0xDD, u']', u'}'},
    {0xDE, u'\'', u'"'},
}};

constexpr std::optional<std::uint8_t> hexDigit(char16_t c) {
    // This also lifts g to z, which the A to F test below then rejects.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20); // upper-cased first
    if (c >= u'0' && c <= u'9') return static_cast<std::uint8_t>(c - u'0');
    if (c >= u'A' && c <= u'F') return static_cast<std::uint8_t>(c - u'A' + 10);
    return std::nullopt;
}

} // namespace

char16_t keyToChar(std::uint8_t vk, bool shifted) {
    // Letter key codes equal the upper-case characters, so 0x41 is A with shift and 0x41 + 0x20 =
    // 0x61, a, without.
    if (vk >= 0x41 && vk <= 0x5A) return shifted ? vk : static_cast<char16_t>(vk + 0x20);
    if (vk == 0x20) return u' ';
    if (vk >= 0x30 && vk <= 0x39) return shifted ? ShiftedDigitRow[vk - 0x30] : vk;
    for (const PunctuationKey& key : kPunctuationKeys)
        if (key.vk == vk) return shifted ? key.shifted : key.plain;
    return 0;
}

// Tries the unshifted characters first, then the shifted ones. For @ the digit row gives index 2,
// so the result is key 0x32 with shift.
CharKey charToKey(char16_t ch) {
    if (ch >= u'a' && ch <= u'z') return {static_cast<std::uint8_t>(ch - 0x20), false};
    if ((ch >= u'0' && ch <= u'9') || ch == u' ') return {static_cast<std::uint8_t>(ch), false};
    for (const PunctuationKey& key : kPunctuationKeys)
        if (key.plain == ch) return {key.vk, false};
    // Everything from here on needs shift, even a character that no key types.
    if (ch >= u'A' && ch <= u'Z') return {static_cast<std::uint8_t>(ch), true};
    const std::size_t digit = ShiftedDigitRow.find(ch);
    if (digit != std::u16string_view::npos) return {static_cast<std::uint8_t>(0x30 + digit), true};
    for (const PunctuationKey& key : kPunctuationKeys)
        if (key.shifted == ch) return {key.vk, true};
    // The shift flag means nothing with vk 0; acceptKeyConfig clears it in that case.
    return {0, true};
}

std::int32_t parseCode(std::u16string_view text) {
    if (text.empty()) return kInvalidCode;
    // A bare "0x" leaves no digits and so reads as 0, a valid result, unlike empty text.
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text.remove_prefix(2);
    // Read from the last digit to the first; in 32 bits, digits beyond the eighth from the right weigh 0.
    std::uint32_t sum = 0, weight = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const std::optional<std::uint8_t> digit = hexDigit(*it);
        if (!digit) return kInvalidCode;
        // For "1F" the sum is 15 * 1, then 1 * 16 is added, giving 31.
        sum += *digit * weight;
        weight *= 16;
    }
    return static_cast<std::int32_t>(sum);
}

std::u16string hexCodeText(std::uint32_t value) {
    constexpr std::u16string_view digits = u"0123456789ABCDEF";
    std::u16string hex;
    // The body runs once even for 0, which gives "0x0". For 47 it puts F first, then 2 in front of
    // it, giving "0x2F".
    do {
        hex.insert(hex.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return u"0x" + hex;
}

std::u16string codeText(std::uint32_t value, CodeType type, bool asKey, bool shifted) {
    switch (type) {
    case CodeType::VKey:
        return hexCodeText(value);
    case CodeType::Char: {
        const char16_t ch =
            asKey ? keyToChar(static_cast<std::uint8_t>(value), shifted) : static_cast<char16_t>(value);
        // Character 0 must become an empty text, not a string holding one null character.
        return ch == 0 ? std::u16string() : std::u16string(1, ch);
    }
    case CodeType::None:
        break;
    }
    return {};
}

void setFieldText(HWND edit, std::u16string_view text) {
    // A view need not end in a null, which SetWindowTextW requires, hence the copy.
    const std::u16string terminated(text);
    SetWindowTextW(edit, terminated.c_str());
    const auto end = static_cast<WPARAM>(terminated.size());
    SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
}

std::u16string fieldText(HWND edit) {
    const int length = GetWindowTextLengthW(edit);
    if (length <= 0) return {};
    // One extra place is for the terminator that GetWindowTextW writes; the resize then cuts the
    // text to the characters really copied, as the reported length may be larger.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), length + 1)));
    return text;
}

void setCodeText(HWND edit, std::uint32_t value, CodeType type, bool asKey, bool shifted) {
    setFieldText(edit, codeText(value, type, asKey, shifted));
}

} // namespace tapvane::editor
