// The program's registry key, HKEY_CURRENT_USER "Software\Tapvane Lite": opened (created on first use) for
// each single read, write or delete and closed right after. Every value is a REG_SZ text. Failures are
// silent: a read that fails leaves the buffer as it was.
#pragma once

#include <ce/types.h>

#include <string_view>

namespace tapvane::config {

inline constexpr std::u16string_view kCurrMainWinValue = u"CurrMainWin";

// `capacity` is the buffer's size in characters, its terminating zero included.
bool AppKeyReadString(LPCWSTR name, LPWSTR buffer, DWORD capacity);
bool AppKeyWriteString(LPCWSTR name, LPCWSTR text);
bool AppKeyDeleteValue(LPCWSTR name);

} // namespace tapvane::config
