/*
 * Classifies characters, converts between FILETIME and SYSTEMTIME, formats dates and times, and
 * compares strings. Calendar conversions meet in one count of 100-nanosecond ticks since 1601,
 * split into whole days and the ticks within the day. Both formatters take the caller's time or
 * the current one, check it, expand a picture string into text and hand that text to one shared
 * routine that applies the buffer-size rules. The locale argument is ignored, so month and day
 * names are English whatever the caller passes. Failures that are detected set the last error and
 * answer 0 or FALSE.
 */
#include "storage/CaseFold.h"

#include <ce/errors.h>
#include <ce/locale.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

bool isSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The classes are bits that can combine: a tab (0x09) gets C1_SPACE, C1_BLANK and C1_CNTRL
// together. Above 0xFF only the space characters get a class; other units there answer 0.
WORD classOf(char16_t c) {
    WORD type = 0;
    if (isSpace(c)) type |= C1_SPACE;
    if (c == 0x20 || c == 0x09 || c == 0xA0 || c == 0x3000) type |= C1_BLANK;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) type |= C1_CNTRL;
    if (c >= u'0' && c <= u'9') type |= C1_DIGIT;
    // 0xD7 and, in the next test, 0xF7 are the multiplication and division signs, which sit in the
    // middle of the Latin-1 letters.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) type |= C1_UPPER | C1_ALPHA;
    if ((c >= u'a' && c <= u'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7)) type |= C1_LOWER | C1_ALPHA;
    // Must come after the digit and letter tests, because punctuation is whatever printable ASCII
    // they left unmarked.
    if (c > 0x20 && c < 0x7F && (type & (C1_DIGIT | C1_ALPHA)) == 0) type |= C1_PUNCT;
    return type;
}

// 100-ns intervals between 1 January 1601 and 1 January 1970.
constexpr std::int64_t EPOCH_DIFFERENCE = 116444736000000000LL;
constexpr std::int64_t TICKS_PER_DAY = 864000000000LL;
// Largest tick count with the top bit clear; FileTimeToSystemTime refuses anything above it.
constexpr std::uint64_t LAST_FILE_TIME = 0x7FFFFFFFFFFFFFFFULL;

std::uint64_t value(const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// The clock counts from 1970 in microseconds, so the value is multiplied by 10 and moved to the
// 1601 origin. No time zone shift is applied.
SYSTEMTIME now() {
    using namespace std::chrono;
    const auto since1970 = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const std::uint64_t ticks = static_cast<std::uint64_t>(since1970 * 10 + EPOCH_DIFFERENCE);
    FILETIME t{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME s{};
    FileTimeToSystemTime(&t, &s);
    return s;
}

const char16_t* const MONTHS[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                  u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const DAYS[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

// Pads with leading zeros but never cuts: 7 with two digits gives "07", while 12 with one digit
// stays "12".
void number(std::u16string& out, unsigned v, std::size_t digits) {
    std::string s = std::to_string(v);
    while (s.size() < digits) s.insert(s.begin(), '0');
    out.append(s.begin(), s.end());
}

// The picture letters of the device's formats: d, M, y, h, H, m, s, t, with text in single quotes kept as
// it is written.
std::u16string expand(std::u16string_view picture, const SYSTEMTIME& t) {
    std::u16string out;
    for (std::size_t i = 0; i < picture.size();) {
        const char16_t c = picture[i];
        if (c == u'\'') {
            auto close = picture.find(u'\'', i + 1);
            // An unclosed quote takes the rest of the picture as literal text; `i` then lands past
            // the end and the loop stops.
            if (close == std::u16string_view::npos) close = picture.size();
            out.append(picture.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // The length of a run of equal letters selects the form: for 5 March, "M" gives 3, "MM"
        // 03, "MMM" Mar and "MMMM" March.
        std::size_t n = 1;
        while (i + n < picture.size() && picture[i + n] == c) ++n;
        i += n;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const unsigned hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        switch (c) {
        case u'd':
            if (n <= 2) number(out, t.wDay, n);
            else out += n == 3 ? std::u16string(DAYS[t.wDayOfWeek % 7]).substr(0, 3) : DAYS[t.wDayOfWeek % 7];
            break;
        case u'M':
            // Time formatting does not validate the month, so a name is looked up only for 1 to
            // 12; otherwise the longer forms add nothing.
            if (n <= 2) number(out, t.wMonth, n);
            else if (t.wMonth >= 1 && t.wMonth <= 12)
                out += n == 3 ? std::u16string(MONTHS[t.wMonth - 1]).substr(0, 3) : MONTHS[t.wMonth - 1];
            break;
        // One or two letters give the year within its century, so 2005 becomes "5" or "05"; three
        // or more give at least four digits.
        case u'y': number(out, n <= 2 ? t.wYear % 100u : t.wYear, n <= 2 ? n : 4); break;
        case u'h': number(out, hour12, std::min<std::size_t>(n, 2)); break;
        case u'H': number(out, t.wHour, std::min<std::size_t>(n, 2)); break;
        case u'm': number(out, t.wMinute, std::min<std::size_t>(n, 2)); break;
        case u's': number(out, t.wSecond, std::min<std::size_t>(n, 2)); break;
        case u't': out += n == 1 ? (t.wHour < 12 ? u"A" : u"P") : (t.wHour < 12 ? u"AM" : u"PM"); break;
        default: out.append(n, c);
        }
    }
    return out;
}

// Counts include the terminator: "3/5/2005" needs 9. Size 0 only asks for that count, and the
// buffer is not touched on any failure.
int answer(const std::u16string& text, LPWSTR buffer, int size) {
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0) return needed;
    if (size < 0 || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return needed;
}

// Checks ranges only, so 31 February passes here; SystemTimeToFileTime does the real calendar
// check.
bool validDate(const SYSTEMTIME& t) { return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31; }
bool validTime(const SYSTEMTIME& t) { return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60; }

} // namespace

BOOL GetStringTypeW(DWORD infoType, LPCWSTR text, int count, WORD* types) {
    if (infoType != CT_CTYPE1 || text == nullptr || types == nullptr || count < -1 || count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With -1 the terminator is not counted, so `types` receives one entry for each character
    // before it.
    const std::size_t n = count == -1 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) types[i] = classOf(text[i]);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
    if (fileTime == nullptr || systemTime == nullptr || value(*fileTime) > LAST_FILE_TIME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::uint64_t ticks = value(*fileTime);
    // 134774 days separate 1601-01-01 from 1970-01-01. A file time equal to EPOCH_DIFFERENCE gives
    // exactly that many days and no remainder, hence midnight on 1 January 1970.
    const auto days = static_cast<std::int64_t>(ticks / TICKS_PER_DAY);
    const std::uint64_t inDay = ticks % TICKS_PER_DAY;
    // Days since 1601-01-01 to a civil date, through the days since 1970-01-01.
    const std::chrono::sys_days day{std::chrono::days{days - 134774}};
    const std::chrono::year_month_day ymd{day};
    systemTime->wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    systemTime->wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    systemTime->wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    // c_encoding counts from Sunday as 0, the order of DAYS.
    systemTime->wDayOfWeek = static_cast<WORD>(std::chrono::weekday{day}.c_encoding());
    systemTime->wHour = static_cast<WORD>(inDay / 36000000000ULL);
    // For 45000000000 ticks into the day the hour is 1, and 75 whole minutes leave 15 after the
    // remainder.
    systemTime->wMinute = static_cast<WORD>(inDay / 600000000ULL % 60);
    systemTime->wSecond = static_cast<WORD>(inDay / 10000000ULL % 60);
    systemTime->wMilliseconds = static_cast<WORD>(inDay / 10000ULL % 1000);
    return TRUE;
}

// Inverse of FileTimeToSystemTime down to the millisecond; finer ticks have no field to come from.
// wDayOfWeek is ignored. Refusing years before 1601 keeps the day count from going negative.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
    if (systemTime == nullptr || fileTime == nullptr || !validTime(*systemTime) || systemTime->wYear < 1601 ||
        systemTime->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{systemTime->wYear}, std::chrono::month{systemTime->wMonth},
                                          std::chrono::day{systemTime->wDay}};
    // Rejects days the month lacks, such as 30 February, before they reach the day count.
    if (!ymd.ok()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::int64_t days = std::chrono::sys_days{ymd}.time_since_epoch().count() + 134774;
    const std::uint64_t ticks = static_cast<std::uint64_t>(days) * TICKS_PER_DAY +
                                systemTime->wHour * 36000000000ULL + systemTime->wMinute * 600000000ULL +
                                systemTime->wSecond * 10000000ULL + systemTime->wMilliseconds * 10000ULL;
    fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
    fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}

// Joins both halves before comparing, so the high part decides first. Neither pointer may be null.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
    const std::uint64_t a = value(*first), b = value(*second);
    return a < b ? -1 : a > b ? 1 : 0;
}

int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size) {
    const SYSTEMTIME t = time != nullptr ? *time : now();
    if (!validDate(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An explicit picture wins over the flags; DATE_LONGDATE matters only when `format` is null.
    std::u16string_view picture = format != nullptr                    ? std::u16string_view(format)
                                  : (flags & DATE_LONGDATE) != 0 ? u"dddd, MMMM dd, yyyy"
                                                                       : u"M/d/yyyy";
    return answer(expand(picture, t), buffer, size);
}

int GetTimeFormatW(LCID, DWORD, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size) {
    const SYSTEMTIME t = time != nullptr ? *time : now();
    if (!validTime(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return answer(expand(format != nullptr ? std::u16string_view(format) : u"h:mm:ss tt", t), buffer, size);
}

// Of the flags only NORM_IGNORECASE has an effect. Without it the order is by code unit value, so
// "B" (0x42) sorts before "a" (0x61).
int CompareStringW(LCID, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second, int secondCount) {
    if (first == nullptr || second == nullptr || firstCount < -1 || secondCount < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view a = firstCount == -1 ? std::u16string_view(first) : std::u16string_view(first, firstCount);
    std::u16string_view b = secondCount == -1 ? std::u16string_view(second) : std::u16string_view(second, secondCount);
    if ((flags & NORM_IGNORECASE) == 0) {
        const int order = a.compare(b);
        return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
    }
    // Unit by unit, copying nothing: the service compares paths on key events, where it allocates nothing.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = ce::storage::foldUnit(a[i]), y = ce::storage::foldUnit(b[i]);
        if (x != y) return x < y ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    // When the common part matches, the shorter string sorts first.
    return a.size() < b.size() ? CSTR_LESS_THAN : a.size() > b.size() ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

int lstrcmpiW(LPCWSTR first, LPCWSTR second) {
    // Subtracting CSTR_EQUAL turns the three answers into negative, zero and positive. A null
    // argument makes CompareStringW answer 0, which comes out negative here, not as equality.
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, first, -1, second, -1) - CSTR_EQUAL;
}
