/*
 * Defines constant templates for dialogs, menus, menu bars, strings and accelerators. They are
 * built from the leaves up: items come first, then the templates that hold them, and one aggregate
 * at the end joins the tables for registration. Menu bar buttons find their labels through string
 * ids and their popups through an index, so changing an id or the order of a table changes what
 * the tests see.
 */
#pragma once

// A small program's resources, shaped like the ones the programs keep: a full-screen dialog, a menu with
// a submenu, a two-button menu bar and the strings its buttons name.
#include <ce/menus.h>
#include <ce/menubar.h>
#include <ce/resources.h>

#include <array>

namespace shelltest {

inline constexpr WORD DIALOG_MAIN = 105;
inline constexpr WORD DIALOG_NESTED = 106;
inline constexpr WORD DIALOG_TEXT = 107; // a real edit field, for the keys a text field takes
inline constexpr WORD MENU_MAIN = 101;
// The same number as MENU_MAIN does not clash, because menus and menu bars are kept in separate
// tables.
inline constexpr WORD MENUBAR_MAIN = 101;
inline constexpr WORD MENUBAR_PLAIN = 123;
inline constexpr int ID_EDIT = 1002;
inline constexpr int ID_LIST = 1026;
inline constexpr int ID_BUTTON = 1008;
inline constexpr int ID_STATIC = 1036;
inline constexpr UINT CMD_HELP = 40030;
inline constexpr UINT CMD_NONE = 40042;
inline constexpr UINT CMD_EDIT = 40043;
inline constexpr UINT CMD_EXIT = 40001;
inline constexpr UINT CMD_ACTIVATE = 40010;
inline constexpr UINT CMD_RETRY = 1019;

inline constexpr std::array<ce::MenuItemTemplate, 1> keymapItems{{{0, CMD_NONE, u"None", nullptr}}};
inline constexpr ce::MenuTemplate keymapMenu{0, keymapItems};
// Rows with MF_POPUP have command 0 and point to their child template, while the other rows have a
// null pointer. Exit is grayed, and the separators have command 0 too.
inline constexpr std::array<ce::MenuItemTemplate, 7> mainPopupItems{{
    {0, CMD_HELP, u"Help", nullptr},
    {MF_SEPARATOR, 0, u"", nullptr},
    {MF_POPUP, 0, u"Keymap Files", &keymapMenu},
    {0, CMD_EDIT, u"Edit Key-Mapping...", nullptr},
    {MF_SEPARATOR, 0, u"", nullptr},
    {MF_GRAYED, CMD_EXIT, u"Exit", nullptr},
    {0, 1, u"Close", nullptr},
}};
inline constexpr ce::MenuTemplate mainPopup{0, mainPopupItems};
inline constexpr std::array<ce::MenuItemTemplate, 1> mainMenuItems{{{MF_POPUP, 0, u"Menu", &mainPopup}}};
inline constexpr std::array<ce::MenuTemplate, 1> menus{{{MENU_MAIN, mainMenuItems}}};

// The second field is the id of the label in the string table and the last is the submenu index,
// with -1 for a plain button. The drop-down button uses the menu bar's own id as its command.
inline constexpr std::array<ce::MenuBarButtonTemplate, 2> mainBarButtons{{
    {static_cast<int>(CMD_ACTIVATE), 120, u"", TBSTATE_ENABLED, TBSTYLE_BUTTON, -1},
    {MENUBAR_MAIN, 119, u"", TBSTATE_ENABLED, TBSTYLE_DROPDOWN, 0},
}};
// Retry has state 0, so it is created disabled; a test relies on this and enables it later.
inline constexpr std::array<ce::MenuBarButtonTemplate, 2> plainBarButtons{{
    {1, 118, u"", TBSTATE_ENABLED, TBSTYLE_BUTTON, -1},
    {static_cast<int>(CMD_RETRY), 122, u"", 0, TBSTYLE_BUTTON, -1},
}};
// Tests pick these by position, [0] for the main bar and [1] for the plain one. The plain bar
// names menu 0, as neither of its buttons has a submenu.
inline constexpr std::array<ce::MenuBarTemplate, 2> menuBars{{
    {MENUBAR_MAIN, MENU_MAIN, mainBarButtons},
    {MENUBAR_PLAIN, 0, plainBarButtons},
}};

inline constexpr std::array<ce::StringTemplate, 5> strings{{
    {118, u"OK"}, {119, u"Menu"}, {120, u"Activate"}, {121, u"Cancel"}, {122, u"Retry"},
}};

inline constexpr DWORD TABSTOP = 0x00010000;  // WS_TABSTOP
inline constexpr DWORD VISIBLE = 0x10000000;  // WS_VISIBLE
// The last four numbers are position and size in dialog units: the list's width of 156 becomes 234
// pixels. The label lacks TABSTOP, so Tab skips it although it shares its class with the edit
// field.
inline constexpr std::array<ce::DialogItemTemplate, 4> mainItems{{
    {ID_STATIC, u"TestField", u"Shift Key:", VISIBLE, 0, 4, 5, 32, 8},
    {ID_EDIT, u"TestField", u"", VISIBLE | TABSTOP, 0, 40, 3, 26, 13},
    {ID_LIST, u"TestList", u"", VISIBLE | TABSTOP, 0, 0, 19, 156, 100},
    {ID_BUTTON, u"TestButton", u"Refresh", VISIBLE | TABSTOP, 0, 2, 146, 48, 12},
}};
inline constexpr std::array<ce::DialogItemTemplate, 2> textItems{{
    {ID_EDIT, u"EDIT", u"", VISIBLE | TABSTOP | 0x00800000 /* WS_BORDER */, 0, 40, 3, 80, 13},
    {ID_BUTTON, u"TestButton", u"Refresh", VISIBLE | TABSTOP, 0, 2, 146, 48, 12},
}};
inline constexpr WORD DIALOG_KEYCAPS = 102;
inline constexpr WORD DIALOG_DPAD = 103;
inline constexpr int ID_EXCEPTIONS = 1001;
inline constexpr int ID_CENTRE = 1012;
inline constexpr std::array<ce::DialogItemTemplate, 1> keycapsItems{{
    {ID_EXCEPTIONS, u"TestButton", u"Disable in these applications   >>>", VISIBLE | TABSTOP, 0, 2, 2, 150, 12},
}};
// A single list, so the keys this dialog gives up depend on the current listDialogCode.
inline constexpr std::array<ce::DialogItemTemplate, 1> dpadItems{{
    {ID_CENTRE, u"TestList", u"", VISIBLE | TABSTOP, 0, 2, 2, 150, 12},
}};
// DIALOG_NESTED has no items, so no control of its own can claim a key from it.
inline constexpr std::array<ce::DialogTemplate, 5> dialogs{{
    {DIALOG_MAIN, u"Key List", u"Tahoma", 8, 0, 0, 0, 0, 156, 177, mainItems},
    {DIALOG_NESTED, u"Save as", u"Tahoma", 8, 0, 0, 0, 0, 156, 129, {}},
    {DIALOG_TEXT, u"Key Code", u"Tahoma", 8, 0, 0, 0, 0, 156, 177, textItems},
    {DIALOG_KEYCAPS, u"Keycaps", u"Tahoma", 8, 0, 0, 0, 0, 156, 177, keycapsItems},
    {DIALOG_DPAD, u"D-pad", u"Tahoma", 8, 0, 0, 0, 0, 156, 177, dpadItems},
}};

inline constexpr WORD ACCELERATORS_MAIN = 1;
// Without FVIRTKEY an entry is matched against the typed character and not against a key code.
inline constexpr std::array<ce::AcceleratorEntry, 2> mainAccelerators{{
    {FVIRTKEY | FCONTROL, 'S', 40039}, // Control+S
    {0, u'?', CMD_HELP},               // the character '?'
}};
inline constexpr std::array<ce::AcceleratorTemplate, 1> accelerators{{{ACCELERATORS_MAIN, mainAccelerators}}};

// The tables are given by position, so their order must follow the fields of ModuleResources.
inline constexpr ce::ModuleResources resources{dialogs, menus, menuBars, strings, accelerators};

// The instance handle of a library that carries these resources.
HINSTANCE instance();

} // namespace shelltest
