// Keyboard: virtual-key codes, the low-level hook's event record, injection and key-state flags.
#pragma once

#include <ce/types.h>

inline constexpr BYTE VK_BACK = 0x08;
inline constexpr BYTE VK_TAB = 0x09;
inline constexpr BYTE VK_RETURN = 0x0D; // Action on the device
inline constexpr BYTE VK_SHIFT = 0x10;
inline constexpr BYTE VK_CONTROL = 0x11;
inline constexpr BYTE VK_MENU = 0x12; // Alt
inline constexpr BYTE VK_CAPITAL = 0x14;
inline constexpr BYTE VK_NUMLOCK = 0x90;
inline constexpr BYTE VK_SCROLL = 0x91;
inline constexpr BYTE VK_ESCAPE = 0x1B; // Back on the device
inline constexpr BYTE VK_SPACE = 0x20;
inline constexpr BYTE VK_PRIOR = 0x21;
inline constexpr BYTE VK_NEXT = 0x22;
inline constexpr BYTE VK_END = 0x23;
inline constexpr BYTE VK_HOME = 0x24;
inline constexpr BYTE VK_LEFT = 0x25;
inline constexpr BYTE VK_UP = 0x26;
inline constexpr BYTE VK_RIGHT = 0x27;
inline constexpr BYTE VK_DOWN = 0x28;
inline constexpr BYTE VK_DELETE = 0x2E;
inline constexpr BYTE VK_HELP = 0x2F; // the Help key: its press becomes WM_HELP to the foreground window
inline constexpr BYTE VK_LWIN = 0x5B; // Home key of the device
inline constexpr BYTE VK_F1 = 0x70;   // Softkey 1
inline constexpr BYTE VK_F2 = 0x71;   // Softkey 2
inline constexpr BYTE VK_F3 = 0x72;   // Talk
inline constexpr BYTE VK_F4 = 0x73;   // End
inline constexpr BYTE VK_TSOFT1 = VK_F1;
inline constexpr BYTE VK_TSOFT2 = VK_F2;
inline constexpr BYTE VK_TTALK = VK_F3;
inline constexpr BYTE VK_TEND = VK_F4;
inline constexpr BYTE VK_THOME = VK_LWIN;
inline constexpr BYTE VK_TBACK = VK_ESCAPE;
inline constexpr BYTE VK_TACTION = VK_RETURN;
inline constexpr BYTE VK_OEM_1 = 0xBA;      // ;:
inline constexpr BYTE VK_OEM_PLUS = 0xBB;   // =+
inline constexpr BYTE VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr BYTE VK_OEM_MINUS = 0xBD;  // -_
inline constexpr BYTE VK_OEM_PERIOD = 0xBE; // .>
inline constexpr BYTE VK_OEM_2 = 0xBF;      // /?
inline constexpr BYTE VK_OEM_3 = 0xC0;      // `~
inline constexpr BYTE VK_OEM_4 = 0xDB;      // [{
inline constexpr BYTE VK_OEM_5 = 0xDC;      // \|
inline constexpr BYTE VK_OEM_6 = 0xDD;      // ]}
inline constexpr BYTE VK_OEM_7 = 0xDE;      // '"

inline constexpr int WH_KEYBOARD_LL = 20;

// The event record a low-level keyboard hook receives: 20 bytes, five 32-bit fields.
struct KBDLLHOOKSTRUCT {
    DWORD vkCode;
    DWORD scanCode;
    DWORD flags;
    DWORD time;
    DWORD dwExtraInfo;
};
static_assert(sizeof(KBDLLHOOKSTRUCT) == 20);
using PKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT*;

inline constexpr DWORD LLKHF_EXTENDED = 0x01;
inline constexpr DWORD LLKHF_INJECTED = 0x10;
inline constexpr DWORD LLKHF_ALTDOWN = 0x20;
inline constexpr DWORD LLKHF_UP = 0x80;

inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD KEYEVENTF_SILENT = 0x0004;

// Key-state flags of GetAsyncShiftFlags and PostKeybdMessage.
inline constexpr UINT KeyStateToggledFlag = 0x0001;
inline constexpr UINT KeyStateDownFlag = 0x0080;
inline constexpr UINT KeyShiftCapitalFlag = 0x08000000;

inline HWND const HWND_FOCUS_TARGET = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

inline constexpr int HC_ACTION = 0;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// Low-level hooks are called on the thread that installed them, newest first, while that thread waits for
// messages; a nonzero answer swallows the event. The device calls the next hook of the chain itself when a
// hook passes, so CallNextHookEx only answers 0.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Appends a key transition to the input queue, flagged as injected.
void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extraInfo);
// Posts characters as WM_CHAR to hwnd (HWND_FOCUS_TARGET: the window with the keyboard focus); the
// key-state flags of each character travel in its lParam.
BOOL PostKeybdMessage(HWND hwnd, UINT vk, UINT keyStateFlags, UINT count, const UINT* shiftStates,
                      const UINT* characters);

// The device's key state now: bit 0x8000 while the key is down.
SHORT GetAsyncKeyState(int vk);
// Key-state flags of a key: KeyStateDownFlag, KeyStateToggledFlag, and KeyShiftCapitalFlag while Caps Lock is on.
UINT GetAsyncShiftFlags(UINT vk);
// The key state as of the key message the calling thread retrieved last: 0x8000 down, 0x0001 toggled.
SHORT GetKeyState(int vk);
