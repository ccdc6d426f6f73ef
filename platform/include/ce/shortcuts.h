// Shortcut files of the device shell: a small file that names the command line a shortcut starts.
//
// A shortcut file holds, in UTF-8, the length of the command line in UTF-16 units as a decimal number, a
// '#', and the command line itself, exactly as it was given: "22#\"\Windows\notes.exe\" -n". Whatever
// follows the counted command line (a line break added by an editor) is ignored.
#pragma once

#include <ce/types.h>

// Writes (or replaces) the shortcut file `shortcut` with the command line `target`. FALSE with the last
// error set when the file cannot be written.
BOOL SHCreateShortcut(LPCWSTR shortcut, LPCWSTR target);

// Copies the command line of the shortcut file into `target`, a buffer of `size` characters, terminated.
// FALSE with the last error set when the file cannot be read, does not have the shortcut form
// (ERROR_INVALID_DATA) or the command line and its terminator do not fit (ERROR_INSUFFICIENT_BUFFER; the
// buffer is then left as it was).
BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int size);
