// The Predefined Codes popup of the key list and key config menus: well-known smartphone keys, each item's
// code written only in its text ("Softkey1 (0x70)"), the command identifier selecting the item.
#pragma once

#include <ce/resources.h>
#include <ce/types.h>

#include <array>
#include <string>
#include <string_view>

namespace tapvane::editor {

inline constexpr UINT kFirstPredefinedCode = 40049;
inline constexpr UINT kLastPredefinedCode = 40087;
constexpr bool isPredefinedCodeCommand(UINT id) {
    return id >= kFirstPredefinedCode && id <= kLastPredefinedCode;
}

// The items in the order the popup shows them.
inline constexpr std::array<ce::MenuItemTemplate, 39> kPredefinedCodeItems{{
    {0, 40084, u"Control Break (0x3)"},
    {0, 40049, u"Backspace (0x8)"},
    {0, 40069, u"Clear (0xC)"},
    {0, 40050, u"Action (0xD)"},
    {0, 40087, u"Shift (0x10)"},
    {0, 40085, u"Control (0x11)"},
    {0, 40086, u"Alt (0x12)"},
    {0, 40070, u"Pause (0x13)"},
    {0, 40071, u"ESC (0x1B)"},
    {0, 40072, u"Page Up (0x21)"},
    {0, 40073, u"Page Down (0x22)"},
    {0, 40075, u"End (0x23)"},
    {0, 40074, u"Home (0x24)"},
    {0, 40051, u"Left (0x25)"},
    {0, 40052, u"Up (0x26)"},
    {0, 40053, u"Right (0x27)"},
    {0, 40054, u"Down (0x28)"},
    {0, 40083, u"Print Screen (0x2C)"},
    {0, 40076, u"Delete (0x2E)"},
    {0, 40077, u"Help (0x2F)"},
    {0, 40055, u"Today (0x5B)"},
    {0, 40078, u"Context Menu (0x5D)"},
    {0, 40056, u"Softkey1 (0x70)"},
    {0, 40057, u"Softkey2 (0x71)"},
    {0, 40058, u"Talk Begin (0x72)"},
    {0, 40059, u"Talk End (0x73)"},
    {0, 40060, u"Volume Up (0x75)"},
    {0, 40061, u"Volume Down (0x76)"},
    {0, 40062, u"Record (0x79)"},
    {0, 40063, u"SYM Key (0x7A)"},
    {0, 40064, u"End Data Calls (0x7E)"},
    {0, 40065, u"Toggle Speakerphone (0x7F)"},
    {0, 40066, u"Flip (0x80)"},
    {0, 40067, u"Power (0x81)"},
    {0, 40082, u"Key Lock (0x85)"},
    {0, 40068, u"Voice Dial (0x87)"},
    {0, 40079, u"Power Off (0xDF)"},
    {0, 40080, u"Play (0xFA)"},
    {0, 40081, u"Zoom (0xFB)"},
}};
inline constexpr ce::MenuTemplate kPredefinedCodesPopup{0, kPredefinedCodeItems};

// The code text of an item's text: what stands after its last "(" without the text's final character;
// empty when the text has no "(".
std::u16string predefinedCodeText(std::u16string_view itemText);

// Replaces the target field's text with the code of the popup's item `commandId`, caret at the end.
void insertPredefinedCode(HMENU popup, UINT commandId, HWND target);

} // namespace tapvane::editor
