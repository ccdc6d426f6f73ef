// Softkey menu bars of the Smartphone shell: two buttons over the softkeys, made from a menu bar resource.
#pragma once

#include <ce/types.h>

using INT_PTR = std::intptr_t;

inline constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
inline constexpr DWORD SHCMBF_HIDDEN = 0x0002;
inline constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
inline constexpr DWORD SHCMBF_COLORBK = 0x0008;
inline constexpr DWORD SHCMBF_HMENU = 0x0010;

// The device's structure sizes, which callers put in cbSize; the host's own sizeof is accepted as well.
inline constexpr DWORD SHMENUBARINFO_DEVICE_SIZE = 36;
inline constexpr UINT TBBUTTONINFO_DEVICE_SIZE = 32;

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId; // menu bar resource, or a menu handle's value with SHCMBF_HMENU
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB; // out: the menu bar window
    COLORREF clrBk;
};

// Toolbar messages the menu bar answers.
inline constexpr UINT TB_ENABLEBUTTON = 0x0401;
inline constexpr UINT TB_GETBUTTON = 0x0417;
inline constexpr UINT TB_BUTTONCOUNT = 0x0418;
inline constexpr UINT TB_COMMANDTOINDEX = 0x0419;
inline constexpr UINT TB_GETBUTTONINFOW = 0x043F;
inline constexpr UINT TB_SETBUTTONINFOW = 0x0440;
inline constexpr UINT TB_SETBUTTONINFO = TB_SETBUTTONINFOW;
inline constexpr UINT TB_GETBUTTONINFO = TB_GETBUTTONINFOW;
// The menu a popup button opens (wParam: the button's command), and the bar's whole menu.
inline constexpr UINT SHCMBM_GETSUBMENU = 0x0591;
inline constexpr UINT SHCMBM_GETMENU = 0x0592;
// A program takes a key from the shell (wParam: the key, VK_TBACK; lParam: MAKELPARAM(the SHMBOF_* flags to
// change, their new values)). With SHMBOF_NOTIFY the bar's owner gets WM_HOTKEY for each key-down and the
// key-up of that key, lParam MAKELPARAM(modifiers, the key), MOD_KEYUP set on the key-up; with
// SHMBOF_NODEFAULT the key does nothing else.
inline constexpr UINT SHCMBM_OVERRIDEKEY = 0x0593;
inline constexpr WORD SHMBOF_NODEFAULT = 0x0001;
inline constexpr WORD SHMBOF_NOTIFY = 0x0002;
inline constexpr WORD MOD_KEYUP = 0x1000;

inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_PRESSED = 0x02;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTYLE_BUTTON = 0x00;
inline constexpr BYTE TBSTYLE_SEP = 0x01;
inline constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
inline constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;

inline constexpr DWORD TBIF_IMAGE = 0x00000001;
inline constexpr DWORD TBIF_TEXT = 0x00000002;
inline constexpr DWORD TBIF_STATE = 0x00000004;
inline constexpr DWORD TBIF_STYLE = 0x00000008;
inline constexpr DWORD TBIF_LPARAM = 0x00000010;
inline constexpr DWORD TBIF_COMMAND = 0x00000020;
inline constexpr DWORD TBIF_SIZE = 0x00000040;
inline constexpr DWORD TBIF_BYINDEX = 0x80000000;

struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[2];
    DWORD_PTR dwData;
    INT_PTR iString;
};

struct TBBUTTONINFOW {
    UINT cbSize;
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    DWORD_PTR lParam;
    LPWSTR pszText;
    int cchText;
};
using TBBUTTONINFO = TBBUTTONINFOW;

BOOL SHCreateMenuBar(SHMENUBARINFO* info);
// The menu bar that SHCreateMenuBar made for `owner`, or null.
HWND SHFindMenuBar(HWND owner);
// What a program that overrides Back does with it in a text field: given the WM_HOTKEY of VK_TBACK, the
// focus window gets Backspace (its key-down and character, or its key-up). Other messages do nothing.
void SHSendBackToFocusWindow(UINT message, WPARAM wParam, LPARAM lParam);
