/*
 * Holds the editor's dialogs, menus and soft-key bars as constant tables instead of a resource
 * script. The tables build on each other: control arrays go into dialog templates, item arrays
 * into popups and popups into menus, and soft-key bars name their menu by id. Three functions at
 * the end hand out the finished lists. Ids tie the tables to the dialog code, and the menu popups
 * are also addressed by position, so their order counts.
 */
#include "config/editor/EditorResources.h"

#include "config/ConfigResources.h"
#include "config/editor/PredefinedCodes.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/dialogs.h>
#include <ce/menubar.h>
#include <ce/menus.h>
#include <ce/windows.h>

#include <array>

namespace tapvane::editor {
namespace {

using ce::DialogItemTemplate;
using ce::DialogTemplate;
using ce::MenuBarButtonTemplate;
using ce::MenuBarTemplate;
using ce::MenuItemTemplate;
using ce::MenuTemplate;

constexpr std::u16string_view kFont = u"Tahoma";
constexpr WORD kFontSize = 8;
// DS_SETFONT makes the template's font and size count; dialog units are derived from that font, so
// changing it rescales every position below.
constexpr DWORD kDialogStyle = DS_SETFONT | WS_POPUP | WS_VISIBLE;

constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// ES_AUTOHSCROLL lets the text grow past the visible width of the field.
constexpr DWORD kEdit = WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// CBS_DROPDOWNLIST allows only a choice from the list, and without CBS_SORT the entries keep the
// order in which they are added, so an index can stand for a type.
constexpr DWORD kTypeList = WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The label has an id of its own so that code can find it. LVS_OWNERDATA means the list stores no
// row texts and asks its parent for them while drawing. The list starts at y 19 and is 158 high,
// which ends at 177, the height of the dialog.
constexpr std::array kKeyListItems{
    DialogItemTemplate{IDC_SHIFT_KEY_LABEL, WC_STATIC, u"Shift Key:", kLabel, 0, 4, 5, 32, 8},
    DialogItemTemplate{IDC_CODE_EDIT, WC_EDIT, u"", kEdit, 0, 40, 3, 26, 13},
    DialogItemTemplate{IDC_KEY_LIST, WC_LISTVIEW, u"",
                       WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_ALIGNLEFT |
                           WS_BORDER | WS_TABSTOP,
                       0, 0, 19, 160, 158},
};

// The order of the items is also the tab order. Captions share IDC_STATIC because nothing needs to
// look them up. A type list's height of 30 includes its dropped-down part. BS_NOTIFY makes the
// check box report more than clicks, so its handler has to test for BN_CLICKED. The right edges
// line up: 117 + 31 for the type lists and 42 + 106 for the text fields both give 148.
constexpr std::array kKeyConfigItems{
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Key Code:", kLabel, 0, 5, 5, 34, 8},
    DialogItemTemplate{IDC_CODE_EDIT, WC_EDIT, u"", kEdit, 0, 53, 3, 30, 13},
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Type:", kLabel, 0, 93, 5, 20, 8},
    DialogItemTemplate{IDC_KEY_TYPE, WC_COMBOBOX, u"", kTypeList, 0, 117, 3, 31, 30},
    DialogItemTemplate{IDC_FAKE, WC_BUTTON, u"Fake this key with",
                       WS_VISIBLE | BS_AUTOCHECKBOX | BS_NOTIFY | WS_GROUP | WS_TABSTOP, 0, 19, 21, 71, 10},
    DialogItemTemplate{IDC_FAKE_CODE, WC_EDIT, u"", kEdit, 0, 93, 19, 30, 13},
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Shift Code:", kLabel, 0, 5, 42, 37, 8},
    DialogItemTemplate{IDC_SHIFT_CODE, WC_EDIT, u"", kEdit, 0, 53, 40, 30, 13},
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Type:", kLabel, 0, 93, 42, 20, 8},
    DialogItemTemplate{IDC_SHIFT_TYPE, WC_COMBOBOX, u"", kTypeList, 0, 117, 40, 31, 30},
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Option Code:", kLabel, 0, 5, 57, 44, 8},
    DialogItemTemplate{IDC_OPTION_CODE, WC_EDIT, u"", kEdit, 0, 53, 55, 30, 13},
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Type:", kLabel, 0, 93, 57, 20, 8},
    DialogItemTemplate{IDC_OPTION_TYPE, WC_COMBOBOX, u"", kTypeList, 0, 117, 55, 31, 30},
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"String:", kLabel, 0, 5, 78, 22, 8},
    DialogItemTemplate{IDC_STRING, WC_EDIT, u"", kEdit, 0, 42, 75, 106, 14},
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Comment:", kLabel, 0, 5, 95, 34, 8},
    DialogItemTemplate{IDC_COMMENT, WC_EDIT, u"", kEdit, 0, 42, 92, 106, 14},
};

// LBS_NOINTEGRALHEIGHT keeps the list at exactly the given height instead of rounding it down to
// whole rows.
constexpr std::array kGetKeyCodeItems{
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Captured Key Code:", kLabel, 0, 8, 4, 66, 8},
    DialogItemTemplate{IDC_CAPTURED_CODES, WC_LISTBOX, u"",
                       WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                       0, 7, 15, 152, 103},
};

// OK and Cancel are ordinary buttons here, as kMenuBars has no soft-key bar for this dialog.
// Cancel ends at 101 + 50 = 151, level with the edit field at 5 + 146. The group box without a
// caption only draws the frame around the note.
constexpr std::array kSaveAsItems{
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC, u"Save key-mapping as:", kLabel, 0, 5, 4, 82, 8},
    DialogItemTemplate{IDC_CODE_EDIT, WC_EDIT, u"", kEdit, 0, 5, 16, 146, 14},
    DialogItemTemplate{IDOK, WC_BUTTON, u"OK", WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 5, 34, 50, 14},
    DialogItemTemplate{IDCANCEL, WC_BUTTON, u"Cancel", WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 101, 34,
                       50, 14},
    DialogItemTemplate{config::IDC_STATIC, WC_BUTTON, u"", WS_VISIBLE | BS_GROUPBOX, 0, 5, 49, 146, 36},
    DialogItemTemplate{config::IDC_STATIC, WC_STATIC,
                       u"This file will be saved under folder:\n\\My Documents\\Tapvane Lite\\", kLabel, 0,
                       12, 59, 137, 22},
};

// Ids need to be unique only within one kind of resource: 121 is the Save As dialog here and the
// key config's menu and bar below.
constexpr std::array kDialogs{
    DialogTemplate{IDD_KEY_LIST, u"Key List", kFont, kFontSize, kDialogStyle, 0, 0, 0, 160, 177,
                   kKeyListItems},
    DialogTemplate{IDD_KEY_CONFIG, u"Key Config", kFont, kFontSize, kDialogStyle, 0, 0, 0, 156, 177,
                   kKeyConfigItems},
    DialogTemplate{IDD_GET_KEY_CODE, u"Get key code", kFont, kFontSize, kDialogStyle, 0, 0, 0, 165, 124,
                   kGetKeyCodeItems},
    DialogTemplate{IDD_SAVE_AS, u"Save as", kFont, kFontSize, kDialogStyle, 0, 0, 0, 156, 129, kSaveAsItems},
};

constexpr MenuItemTemplate kSeparator{MF_SEPARATOR, 0, u""};

// The positions in the header index this list with separators counted: Add New is 0, Delete 1, the
// separator 2, Get Key Code 3 and Predefined Codes 4. An entry put in before them shifts both
// constants.
constexpr std::array kKeyListMenuItems{
    MenuItemTemplate{MF_STRING, IDM_ADD_NEW, u"Add New..."},
    MenuItemTemplate{MF_STRING, IDM_DELETE_SELECTED, u"Delete Selected Item"},
    kSeparator,
    MenuItemTemplate{MF_STRING, IDM_KEY_LIST_GET_KEY_CODE, u"Get Key Code..."},
    MenuItemTemplate{MF_POPUP, 0, u"Predefined Codes", &kPredefinedCodesPopup},
    kSeparator,
    MenuItemTemplate{MF_STRING, IDM_SAVE_AS, u"Save As..."},
    MenuItemTemplate{MF_STRING, IDCANCEL, u"Cancel"},
};
constexpr MenuTemplate kKeyListMenuPopup{0, kKeyListMenuItems};
// The menu's top level holds just this one popup, at index 0, which the bar's dropdown button
// refers to.
constexpr std::array kKeyListMenuPopups{MenuItemTemplate{MF_POPUP, 0, u"Menu", &kKeyListMenuPopup}};

// Get key code is at position 0 and Predefined Codes at 1, matching the two kKeyConfig positions
// in the header. The codes popup is the same object that the key list's menu uses.
constexpr std::array kKeyConfigMenuItems{
    MenuItemTemplate{MF_STRING, IDM_KEY_CONFIG_GET_KEY_CODE, u"Get key code..."},
    MenuItemTemplate{MF_POPUP, 0, u"Predefined Codes", &kPredefinedCodesPopup},
    kSeparator,
    MenuItemTemplate{MF_STRING, IDCANCEL, u"Cancel"},
};
constexpr MenuTemplate kKeyConfigMenuPopup{0, kKeyConfigMenuItems};
constexpr std::array kKeyConfigMenuPopups{MenuItemTemplate{MF_POPUP, 0, u"Menu", &kKeyConfigMenuPopup}};

constexpr std::array kMenus{
    MenuTemplate{IDR_KEY_LIST_MENUBAR, kKeyListMenuPopups},
    MenuTemplate{IDR_KEY_CONFIG_MENUBAR, kKeyConfigMenuPopups},
};

// A plain softkey sends its id as a command, while a dropdown one opens a popup.
constexpr BYTE kPlain = TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE;
constexpr BYTE kPopup = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;

// The last number is the popup's index in the bar's menu: 0 for the dropdown button, -1 for the
// plain one, which has none.
constexpr std::array kKeyListBar{
    MenuBarButtonTemplate{IDOK, config::IDS_OK, u"", TBSTATE_ENABLED, kPlain, -1},
    MenuBarButtonTemplate{IDR_KEY_LIST_MENUBAR, config::IDS_MENU, u"", TBSTATE_ENABLED, kPopup, 0},
};
constexpr std::array kKeyConfigBar{
    MenuBarButtonTemplate{IDOK, config::IDS_OK, u"", TBSTATE_ENABLED, kPlain, -1},
    MenuBarButtonTemplate{IDR_KEY_CONFIG_MENUBAR, config::IDS_MENU, u"", TBSTATE_ENABLED, kPopup, 0},
};
// "Retry" is disabled until a capture period has ended.
constexpr std::array kGetKeyCodeBar{
    MenuBarButtonTemplate{IDOK, config::IDS_OK, u"", TBSTATE_ENABLED, kPlain, -1},
    MenuBarButtonTemplate{static_cast<int>(IDM_RETRY), config::IDS_RETRY, u"", 0, kPlain, -1},
};

// The second id names the entry of kMenus that supplies the popups; the capture bar has 0 because
// both of its buttons are plain.
constexpr std::array kMenuBars{
    MenuBarTemplate{IDR_KEY_LIST_MENUBAR, IDR_KEY_LIST_MENUBAR, kKeyListBar},
    MenuBarTemplate{IDR_KEY_CONFIG_MENUBAR, IDR_KEY_CONFIG_MENUBAR, kKeyConfigBar},
    MenuBarTemplate{IDR_GET_KEY_CODE_MENUBAR, 0, kGetKeyCodeBar},
};

} // namespace

// The spans point at constants with static storage, so they stay valid for as long as the program
// runs.
std::span<const ce::DialogTemplate> editorDialogs() {
    return kDialogs;
}
std::span<const ce::MenuTemplate> editorMenus() {
    return kMenus;
}
std::span<const ce::MenuBarTemplate> editorMenuBars() {
    return kMenuBars;
}

} // namespace tapvane::editor
