// Starting programs and opening documents through the shell.
#pragma once

#include <ce/types.h>

inline constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

// hInstApp after a failure.
inline HINSTANCE const SE_ERR_FNF = reinterpret_cast<HINSTANCE>(2);
inline HINSTANCE const SE_ERR_NOASSOC = reinterpret_cast<HINSTANCE>(31);

struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;

// The structure's size on the device, where its fifteen members are 32 bits each. Callers write this value
// into cbSize; the host's own sizeof is accepted too.
inline constexpr DWORD SHELLEXECUTEINFO_DEVICE_SIZE = 60;

// lpFile names a registered program (a bare name is looked for in \Windows), a shortcut (its target runs),
// or a document (the program registered for its extension opens it). Starts a new device process and
// answers at once, without waiting for it.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);
