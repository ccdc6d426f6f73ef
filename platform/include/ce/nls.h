// The device's conversion of 8-bit text: its one code page is Windows-1252 (Latin-1 but for the block
// 0x80 to 0x9F).
#pragma once

#include <ce/types.h>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_1252 = 1252;

// Converts `count` bytes (-1: up to and with the terminating zero) of `text` into UTF-16 and answers the
// characters written; with `wideCount` 0 it answers the characters needed and writes nothing. 0 with
// ERROR_INVALID_PARAMETER for another code page, ERROR_INSUFFICIENT_BUFFER when the output does not fit.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR wide, int wideCount);
