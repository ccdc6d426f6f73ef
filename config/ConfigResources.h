// The resources of TapvaneLite: the page templates, the main sheet's menu bar and menu, and the string
// table that every menu bar of the program takes its softkey texts from.
#pragma once

#include <ce/resources.h>
#include <ce/types.h>

namespace tapvane::config {

// Dialog templates of the pages.
inline constexpr WORD IDD_KEYCAPS = 102;
inline constexpr WORD IDD_DPAD = 103;

// The main sheet's menu bar resource, and the menu resource that holds its "Menu" popup.
inline constexpr WORD IDR_MAIN_MENUBAR = 101;
inline constexpr WORD IDR_MAIN_MENU = 101;
// The position of "Keymap Files" in the "Menu" popup.
inline constexpr int kKeymapFilesPosition = 2;

// Commands of the main sheet.
inline constexpr UINT IDM_EXIT = 40001;
inline constexpr UINT IDM_TOGGLE_ACTIVE = 40010;
inline constexpr UINT IDM_HELP = 40030;
inline constexpr UINT IDM_KEYMAP_NONE = 40042;
inline constexpr UINT IDM_EDIT_KEY_MAPPING = 40043;
inline constexpr UINT IDM_CLOSE = 1; // IDOK: the property sheet's own OK
inline constexpr UINT IDM_MENU = 101; // the "Menu" softkey carries its menu bar's resource id
inline constexpr UINT IDM_KEYMAP_FILE_FIRST = 20000;
inline constexpr UINT IDM_KEYMAP_FILE_LAST = 20050;

// The string table.
inline constexpr UINT IDS_OK = 118;
inline constexpr UINT IDS_MENU = 119;
inline constexpr UINT IDS_ACTIVATE = 120;
inline constexpr UINT IDS_CANCEL = 121;
inline constexpr UINT IDS_RETRY = 122;

// Controls of the Keycaps page (template 102).
inline constexpr WORD IDC_EXCEPTIONS_BUTTON = 1001;
inline constexpr WORD IDC_KEYCAPS_TEST = 1002;
inline constexpr WORD IDC_SHOW_TRAY_ICON = 1003;
inline constexpr WORD IDC_ENABLE_ON_RESET = 1004;
inline constexpr WORD IDC_DOUBLE_CLICK_ACTION = 1005;
inline constexpr WORD IDC_HOLD_ACTION = 1006;
inline constexpr WORD IDC_HOLD_TIMEOUT = 1007;
inline constexpr WORD IDC_DOUBLE_CLICK_TIMEOUT = 1008;
inline constexpr WORD IDC_HOLD_REPEAT = 1009;
inline constexpr WORD IDC_DOUBLE_CLICK_REPEAT = 1010;

// Controls of the D-pad page (template 103).
inline constexpr WORD IDC_DPAD_TEST = 1007;
inline constexpr WORD IDC_CENTRE_BUTTON = 1008;
inline constexpr WORD IDC_DPAD_SELECTION = 1009;

// Labels carry no id of their own.
inline constexpr WORD IDC_STATIC = 0xFFFF;

const ce::ModuleResources& configResources();

} // namespace tapvane::config
