/*
 * Holds the main sheet's pages, menu, menu bar and string table as compile-time tables, and merges
 * them with those of the editor and the exception list when configResources is first called. The
 * tables are built from the inside out: items first, then the template that refers to them, then
 * the list of templates. A template only refers to its items, so these tables need static storage
 * and must stand before their users. The merged lists live until the program ends, and each call
 * answers the same object.
 */
#include "config/ConfigResources.h"

#include "config/ExceptionListResources.h"
#include "config/editor/EditorResources.h"

#include <ce/controls.h>
#include <ce/dialogs.h>
#include <ce/menubar.h>
#include <ce/menus.h>
#include <ce/windows.h>

#include <array>
#include <span>
#include <vector>

namespace tapvane::config {
namespace {

using ce::DialogItemTemplate;
using ce::DialogTemplate;
using ce::MenuItemTemplate;
using ce::MenuTemplate;

constexpr std::u16string_view kFont = u"Tahoma";
constexpr WORD kFontPoints = 8;
// WS_CHILD lets the template be embedded in the property sheet, and DS_SETFONT makes its font name
// and point size count.
constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_CAPTION;

constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
constexpr DWORD kListCombo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// Unlike kListCombo this style has an edit field, so a time outside the list can be typed;
// RestrictComboEdit has nothing to restrict in a combo without one.
constexpr DWORD kEditCombo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
constexpr DWORD kCheckBox = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

// After the style come the extended style, then x, y, width and height in dialog units: the first
// button is at 6, 5 and measures 148 by 13. A combo's height includes its opened list, which is
// why the one at y 46 may be 81 high although the next label starts at 61. The Tab key follows the
// order of these entries and not the ids, so moving an entry changes the way through the page.
constexpr std::array kKeycapsItems{
    DialogItemTemplate{IDC_EXCEPTIONS_BUTTON, WC_BUTTON, u"Disable in these applications   >>>",
                       WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0, 6, 5, 148, 13},
    // Kept for the record's showTrayIcon field; the device has no tray to show an icon in.
    DialogItemTemplate{IDC_SHOW_TRAY_ICON, WC_BUTTON, u"Show tray icon", WS_DISABLED | WS_TABSTOP | BS_AUTOCHECKBOX,
                       0, 81, 22, 73, 10},
    DialogItemTemplate{IDC_ENABLE_ON_RESET, WC_BUTTON, u"Enable on Reset", kCheckBox, 0, 6, 22, 71, 10},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Double Click", kLabel, 0, 6, 37, 53, 9},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Timeout", kLabel, 0, 62, 37, 30, 9},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Repeat after", kLabel, 0, 99, 37, 56, 9},
    DialogItemTemplate{IDC_DOUBLE_CLICK_ACTION, WC_COMBOBOX, u"", kListCombo, 0, 6, 46, 51, 51},
    DialogItemTemplate{IDC_DOUBLE_CLICK_TIMEOUT, WC_COMBOBOX, u"", kEditCombo, 0, 62, 46, 33, 81},
    DialogItemTemplate{IDC_DOUBLE_CLICK_REPEAT, WC_COMBOBOX, u"", kEditCombo, 0, 98, 46, 44, 81},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"ms", kLabel, 0, 144, 48, 10, 9},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Hold Down", kLabel, 0, 6, 61, 51, 9},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Timeout", kLabel, 0, 62, 61, 28, 9},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Repeat after", kLabel, 0, 99, 61, 56, 9},
    DialogItemTemplate{IDC_HOLD_ACTION, WC_COMBOBOX, u"", kListCombo, 0, 6, 70, 51, 51},
    DialogItemTemplate{IDC_HOLD_TIMEOUT, WC_COMBOBOX, u"", kEditCombo, 0, 62, 70, 33, 81},
    DialogItemTemplate{IDC_HOLD_REPEAT, WC_COMBOBOX, u"", kEditCombo, 0, 98, 70, 44, 81},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"ms", kLabel, 0, 144, 72, 10, 9},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Test:", kLabel, 0, 5, 90, 20, 8},
    DialogItemTemplate{IDC_KEYCAPS_TEST, WC_EDIT, u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 25,
                       87, 129, 14},
};

// The ids 1007 to 1009 also occur on the Keycaps page; they need to be unique only within one
// dialog, so a control must be looked up in its own page. The test field is multiline for the line
// breaks of the welcome text, and ES_WANTRETURN gives it the Enter key, which would otherwise go
// to the dialog's default button.
constexpr std::array kDpadItems{
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"4-way selection:", kLabel, 0, 6, 8, 58, 9},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Centre button:", kLabel, 0, 6, 24, 58, 9},
    DialogItemTemplate{IDC_DPAD_SELECTION, WC_COMBOBOX, u"", kListCombo, 0, 66, 5, 88, 100},
    DialogItemTemplate{IDC_CENTRE_BUTTON, WC_COMBOBOX, u"", kListCombo, 0, 66, 22, 88, 100},
    DialogItemTemplate{IDC_STATIC, WC_STATIC, u"Test:", kLabel, 0, 6, 38, 29, 9},
    DialogItemTemplate{IDC_DPAD_TEST, WC_EDIT, u"",
                       WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                           ES_WANTRETURN | ES_NOHIDESEL,
                       0, 6, 48, 148, 51},
};

constexpr std::array kDialogs{
    DialogTemplate{IDD_KEYCAPS, u"Keycaps", kFont, kFontPoints, kPageStyle, 0, 0, 0, 156, 177, kKeycapsItems},
    DialogTemplate{IDD_DPAD, u"D-pad", kFont, kFontPoints, kPageStyle, 0, 0, 0, 156, 177, kDpadItems},
};

constexpr MenuItemTemplate kSeparator{MF_SEPARATOR, 0, u""};

// Filled with the layout files each time the popup opens; the resource holds the placeholder only.
constexpr std::array kKeymapFilesItems{MenuItemTemplate{MF_STRING, IDM_KEYMAP_NONE, u"None"}};
// Has the id 0 because its parent item reaches it by address; only the top menu, listed in kMenus,
// carries a resource id.
constexpr MenuTemplate kKeymapFilesMenu{0, kKeymapFilesItems};

constexpr std::array kMainPopupItems{
    MenuItemTemplate{MF_STRING, IDM_HELP, u"Help"},
    kSeparator,
    MenuItemTemplate{MF_POPUP, 0, u"Keymap Files", &kKeymapFilesMenu},
    MenuItemTemplate{MF_STRING, IDM_EDIT_KEY_MAPPING, u"Edit Key-Mapping..."},
    kSeparator,
    MenuItemTemplate{MF_STRING, IDM_EXIT, u"Exit"},
    MenuItemTemplate{MF_STRING, IDM_CLOSE, u"Close"},
};
// A popup item has no command id, so "Keymap Files" is found by position, and separators count:
// Help is 0, the separator 1, the popup 2. An item inserted above it without a new
// kKeymapFilesPosition stops the build here.
static_assert(kMainPopupItems[kKeymapFilesPosition].popup == &kKeymapFilesMenu);
constexpr MenuTemplate kMainPopup{0, kMainPopupItems};
constexpr std::array kMainMenuItems{MenuItemTemplate{MF_POPUP, 0, u"Menu", &kMainPopup}};

constexpr std::array kMenus{MenuTemplate{IDR_MAIN_MENU, kMainMenuItems}};

// The texts are empty because the string ids supply them. The last number picks the popup in
// IDR_MAIN_MENU: -1 for the plain button, 0 for "Menu", the first and only entry of
// kMainMenuItems. Reordering that table would give the softkey another popup.
constexpr std::array kMainMenuBarButtons{
    ce::MenuBarButtonTemplate{static_cast<int>(IDM_TOGGLE_ACTIVE), IDS_ACTIVATE, u"", TBSTATE_ENABLED,
                              TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, -1},
    ce::MenuBarButtonTemplate{static_cast<int>(IDM_MENU), IDS_MENU, u"", TBSTATE_ENABLED,
                              TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 0},
};
constexpr std::array kMenuBars{ce::MenuBarTemplate{IDR_MAIN_MENUBAR, IDR_MAIN_MENU, kMainMenuBarButtons}};

constexpr std::array kStrings{
    ce::StringTemplate{IDS_OK, u"OK"},           ce::StringTemplate{IDS_MENU, u"Menu"},
    ce::StringTemplate{IDS_ACTIVATE, u"Activate"}, ce::StringTemplate{IDS_CANCEL, u"Cancel"},
    ce::StringTemplate{IDS_RETRY, u"Retry"},
};

// Callers name T themselves, since it cannot be deduced for a span from an array or a vector. The
// templates are copied but not the item tables behind them, which must outlive the result.
template <class T>
std::vector<T> joined(std::span<const T> own, std::span<const T> editor, std::span<const T> exceptionList) {
    std::vector<T> all(own.begin(), own.end());
    all.insert(all.end(), editor.begin(), editor.end());
    all.insert(all.end(), exceptionList.begin(), exceptionList.end());
    return all;
}

} // namespace

const ce::ModuleResources& configResources() {
    // The key layout editor and the exception list keep their dialogs, menus and menu bars beside their
    // code; the program lists them with its own.
    static const std::vector<ce::DialogTemplate> dialogs =
        joined<ce::DialogTemplate>(kDialogs, editor::editorDialogs(), exceptionListDialogs());
    static const std::vector<ce::MenuTemplate> menus =
        joined<ce::MenuTemplate>(kMenus, editor::editorMenus(), exceptionListMenus());
    static const std::vector<ce::MenuBarTemplate> menuBars =
        joined<ce::MenuBarTemplate>(kMenuBars, editor::editorMenuBars(), exceptionListMenuBars());
    // Comes after the three lists it is made from. The strings are taken from this table alone, so
    // a softkey text for the editor or the exception list has to be added to kStrings.
    static const ce::ModuleResources resources{dialogs, menus, menuBars, kStrings, {}};
    return resources;
}

} // namespace tapvane::config
