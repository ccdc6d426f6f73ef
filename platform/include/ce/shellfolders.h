// Special folders of the device shell.
#pragma once

#include <ce/types.h>

inline constexpr int CSIDL_PROGRAMS = 0x0002;   // \Windows\Start Menu\Programs
inline constexpr int CSIDL_PERSONAL = 0x0005;   // \My Documents
inline constexpr int CSIDL_STARTUP = 0x0007;    // \Windows\StartUp
inline constexpr int CSIDL_STARTMENU = 0x000B;  // \Windows\Start Menu
inline constexpr int CSIDL_WINDOWS = 0x0024;    // \Windows
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026; // \Program Files

// Writes the folder's device path (at most MAX_PATH characters) into path; creates it first when create is TRUE.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);
