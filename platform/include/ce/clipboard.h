// The device clipboard: text only.
#pragma once

#include <ce/types.h>

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_UNICODETEXT = 13;

// One thread at a time has the clipboard open; EmptyClipboard and SetClipboardData need it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the block (from LocalAlloc or GlobalAlloc, holding a NUL-terminated UTF-16 text) and
// frees it when the clipboard is emptied; the caller must not free it.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block stays the clipboard's: valid until the clipboard is next emptied.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
