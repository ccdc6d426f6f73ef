// Character classes, calendar times and the date and time formats of the device's one locale (US English).
#pragma once

#include <ce/types.h>

inline constexpr DWORD CT_CTYPE1 = 0x0001;
inline constexpr WORD C1_UPPER = 0x0001;
inline constexpr WORD C1_LOWER = 0x0002;
inline constexpr WORD C1_DIGIT = 0x0004;
inline constexpr WORD C1_SPACE = 0x0008;
inline constexpr WORD C1_PUNCT = 0x0010;
inline constexpr WORD C1_CNTRL = 0x0020;
inline constexpr WORD C1_BLANK = 0x0040;
inline constexpr WORD C1_ALPHA = 0x0100;

using LCID = DWORD;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD DATE_LONGDATE = 0x00000002;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// The classes of `count` characters of `text` (-1: up to its NUL) into `types`, one word each.
BOOL GetStringTypeW(DWORD infoType, LPCWSTR text, int count, WORD* types);

// Comparing texts: CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN (0 on a bad argument), by UTF-16 units
// and, with NORM_IGNORECASE, without regard to case as the device compares file names. A count of -1
// reads up to the NUL.
inline constexpr DWORD NORM_IGNORECASE = 0x00000001;
inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;
int CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second, int secondCount);
// Negative, zero or positive, without regard to case.
int lstrcmpiW(LPCWSTR first, LPCWSTR second);

// A file time (100-ns intervals since 1 January 1601) as a calendar time; FALSE past the year 30827.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// -1, 0 or 1 as the first time is earlier, equal or later.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

// The date ("M/d/yyyy" short, "dddd, MMMM dd, yyyy" long) or time ("h:mm:ss tt") of `time` (nullptr: now)
// in the locale's form, or in `format` when one is given. The answer counts the characters written with
// the NUL; with `size` 0 the characters needed; 0 and ERROR_INSUFFICIENT_BUFFER when they do not fit.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size);
