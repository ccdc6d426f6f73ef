/*
 * Works out the character for one key from the key and the key-state table alone, keeping no state
 * of its own. Letters come first because only they have a meaning with Control; digits,
 * punctuation and the few fixed keys follow.
 */
#include "kernel/UsLayout.h"

#include <ce/keyboard.h>

namespace ce::kernel {
namespace {

constexpr char16_t SHIFTED_DIGITS[] = u")!@#$%^&*(";

struct Punctuation {
    BYTE vk;
    char16_t plain;
    char16_t shifted;
};
constexpr Punctuation PUNCTUATION[] = {
    {VK_OEM_1, u';', u':'},      {VK_OEM_PLUS, u'=', u'+'},   {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'},  {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
    {VK_OEM_3, u'`', u'~'},      {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},
    {VK_OEM_6, u']', u'}'},      {VK_OEM_7, u'\'', u'"'},
};

} // namespace

std::optional<WCHAR> usLayoutCharacter(BYTE vk, const std::array<BYTE, 256>& keys) {
    bool shift = (keys[VK_SHIFT] & 0x80) != 0;
    bool control = (keys[VK_CONTROL] & 0x80) != 0;
    bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl+C gives 3, whatever Shift and Caps Lock say.
        if (control) return static_cast<WCHAR>(vk - 'A' + 1);
        // Shift and Caps Lock together cancel out, giving a small letter.
        return static_cast<WCHAR>(shift != caps ? vk : vk - 'A' + 'a');
    }
    if (control) return std::nullopt;
    // SHIFTED_DIGITS is ordered by digit from 0, so Shift+2 reads index 2, '@'.
    if (vk >= '0' && vk <= '9') return shift ? SHIFTED_DIGITS[vk - '0'] : static_cast<WCHAR>(vk);
    for (const auto& p : PUNCTUATION)
        if (p.vk == vk) return shift ? p.shifted : p.plain;
    switch (vk) {
    case VK_SPACE: return u' ';
    case VK_BACK: return static_cast<WCHAR>(8);
    case VK_RETURN: return static_cast<WCHAR>(13);
    default: return std::nullopt;
    }
}

} // namespace ce::kernel
