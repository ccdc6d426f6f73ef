// The key layout editor's resources: the dialog templates of the key list (116), the key config (119), the
// key-code capture (120) and Save As (121), their menu bars (117, 121, 123) and menus (117, 121). The
// configuration program lists them among its own resources.
#pragma once

#include <ce/resources.h>

#include <span>

namespace tapvane::editor {

// Dialog templates.
inline constexpr WORD IDD_KEY_LIST = 116;
inline constexpr WORD IDD_KEY_CONFIG = 119;
inline constexpr WORD IDD_GET_KEY_CODE = 120;
inline constexpr WORD IDD_SAVE_AS = 121;

// Menu bars; a "Menu" softkey carries its bar's id as its command.
inline constexpr WORD IDR_KEY_LIST_MENUBAR = 117;
inline constexpr WORD IDR_KEY_CONFIG_MENUBAR = 121;
inline constexpr WORD IDR_GET_KEY_CODE_MENUBAR = 123;

// Controls.
inline constexpr WORD IDC_CODE_EDIT = 1002; // "Shift Key:", Key Code and the Save As name
inline constexpr WORD IDC_SHIFT_CODE = 1003;
inline constexpr WORD IDC_OPTION_CODE = 1004;
inline constexpr WORD IDC_KEY_TYPE = 1005;
inline constexpr WORD IDC_SHIFT_TYPE = 1006;
inline constexpr WORD IDC_OPTION_TYPE = 1007;
inline constexpr WORD IDC_KEY_LIST = 1026;
inline constexpr WORD IDC_STRING = 1033;
inline constexpr WORD IDC_COMMENT = 1034;
inline constexpr WORD IDC_CAPTURED_CODES = 1035;
inline constexpr WORD IDC_SHIFT_KEY_LABEL = 1036;
inline constexpr WORD IDC_FAKE = 1040;
inline constexpr WORD IDC_FAKE_CODE = 1041;

// Commands.
inline constexpr UINT IDM_ADD_NEW = 40013;
inline constexpr UINT IDM_DELETE_SELECTED = 40032;
inline constexpr UINT IDM_KEY_CONFIG_GET_KEY_CODE = 40034;
inline constexpr UINT IDM_SAVE_AS = 40039;
inline constexpr UINT IDM_KEY_LIST_GET_KEY_CODE = 40047;
inline constexpr UINT IDM_RETRY = 1019;

// Positions in the "Menu" popups that the dialogs grey.
inline constexpr int kKeyListGetKeyCodePosition = 3;
inline constexpr int kKeyListPredefinedCodesPosition = 4;
inline constexpr int kKeyConfigGetKeyCodePosition = 0;
inline constexpr int kKeyConfigPredefinedCodesPosition = 1;

std::span<const ce::DialogTemplate> editorDialogs();
std::span<const ce::MenuTemplate> editorMenus();
std::span<const ce::MenuBarTemplate> editorMenuBars();

} // namespace tapvane::editor
