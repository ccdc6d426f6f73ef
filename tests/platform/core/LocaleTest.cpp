// Character classes, file times as calendar times, and the locale's date and time formats.
#include <ce/errors.h>
#include <ce/locale.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A FILETIME holds its low 32 bits first, so the value is split by cast and shift: 1ULL << 40
// becomes low 0 and high 256.
FILETIME fileTime(std::uint64_t ticks) { return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }

TEST(Locale, SpacesAreClassifiedAsTheDeviceDoes) {
    const char16_t text[] = u" \t\r\n\u00A0\u3000a1.";
    WORD types[9] = {};
    ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, text, -1, types));
    // Indexes 0 to 5 are the blanks, the no-break space U+00A0 and the ideographic space U+3000
    // among them; 6 to 8 are 'a', '1' and '.'.
    for (int i = 0; i < 6; ++i) EXPECT_NE(types[i] & C1_SPACE, 0) << i;
    for (int i = 6; i < 9; ++i) EXPECT_EQ(types[i] & C1_SPACE, 0) << i;
    EXPECT_NE(types[6] & C1_LOWER, 0);
    EXPECT_NE(types[7] & C1_DIGIT, 0);
    EXPECT_NE(types[8] & C1_PUNCT, 0);
}

TEST(Locale, TextsCompareWithAndWithoutRegardToCase) {
    struct Case {
        LPCWSTR a;
        int aCount;
        LPCWSTR b;
        DWORD flags;
        int expected;
    } cases[] = {
        {u"\\Windows\\Notes.EXE", -1, u"\\windows\\notes.exe", NORM_IGNORECASE, CSTR_EQUAL},
        {u"\\Windows\\Notes.EXE", -1, u"\\windows\\notes.exe", 0, CSTR_LESS_THAN},
        {u"\u00C9t\u00E9", -1, u"\u00E9T\u00C9", NORM_IGNORECASE, CSTR_EQUAL},
        {u"abc", 2, u"AB", NORM_IGNORECASE, CSTR_EQUAL},
        {u"abd", -1, u"ABC", NORM_IGNORECASE, CSTR_GREATER_THAN},
    };
    // The second text is measured by its terminator, while aCount can cut the first: "abc" with 2
    // compares as "ab". Equality is CSTR_EQUAL, which is 2, since 0 means failure.
    for (const auto& c : cases)
        EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, c.flags, c.a, c.aCount, c.b, -1), c.expected);
    EXPECT_EQ(lstrcmpiW(u"Mail", u"MAIL"), 0);
    // Only without regard to case does this order hold: by code unit 'a' (0x61) would come after
    // 'B' (0x42).
    EXPECT_LT(lstrcmpiW(u"a", u"B"), 0);
}

TEST(Locale, FileTimesBecomeCalendarTimesAndBack) {
    struct Case {
        std::uint64_t ticks;
        SYSTEMTIME expected;
    } cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {116444736000000000ULL, {1970, 1, 4, 1, 0, 0, 0, 0}},
        // 29 February 2024, 13:05:09.250
        {133536855092500000ULL, {2024, 2, 4, 29, 13, 5, 9, 250}},
    };
    // The third value is the day of the week counted from Sunday as 0, so 1 January 1601 is a
    // Monday. Converting back must give the very same ticks.
    for (const auto& c : cases) {
        FILETIME t = fileTime(c.ticks);
        SYSTEMTIME s{};
        ASSERT_TRUE(FileTimeToSystemTime(&t, &s));
        EXPECT_EQ(s.wYear, c.expected.wYear);
        EXPECT_EQ(s.wMonth, c.expected.wMonth);
        EXPECT_EQ(s.wDayOfWeek, c.expected.wDayOfWeek);
        EXPECT_EQ(s.wDay, c.expected.wDay);
        EXPECT_EQ(s.wHour, c.expected.wHour);
        EXPECT_EQ(s.wMinute, c.expected.wMinute);
        EXPECT_EQ(s.wSecond, c.expected.wSecond);
        EXPECT_EQ(s.wMilliseconds, c.expected.wMilliseconds);
        FILETIME back{};
        ASSERT_TRUE(SystemTimeToFileTime(&s, &back));
        EXPECT_EQ(CompareFileTime(&back, &t), 0);
    }
    // The high words must decide: early has low 5 and high 0, late has low 0 and high 256.
    FILETIME early = fileTime(5), late = fileTime(1ULL << 40);
    EXPECT_EQ(CompareFileTime(&early, &late), -1);
    EXPECT_EQ(CompareFileTime(&late, &early), 1);
    FILETIME tooLate = fileTime(0x8000000000000000ULL);
    SYSTEMTIME s{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &s));
}

TEST(Locale, DatesAndTimesInTheLocalesShortForms) {
    const SYSTEMTIME t{2024, 2, 4, 9, 13, 5, 9, 0};
    WCHAR buffer[20];
    // The count returned includes the terminator: 8 characters and 1 here, 10 and 1 for the time
    // below.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, buffer, 20), 9);
    EXPECT_EQ(std::u16string(buffer), u"2/9/2024");
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &t, nullptr, buffer, 20), 11);
    EXPECT_EQ(std::u16string(buffer), u"1:05:09 PM");
    const SYSTEMTIME midnight{2024, 12, 2, 31, 0, 0, 0, 0};
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &midnight, nullptr, buffer, 20);
    EXPECT_EQ(std::u16string(buffer), u"12:00:00 AM");
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &midnight, u"yyyy-MM-dd' at 'ddd", buffer, 20);
    EXPECT_EQ(std::u16string(buffer), u"2024-12-31 at Tue");

    // Sizes: 0 asks for the room needed; too little fails with nothing written.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 9);
    // The buffer already starts with '2', as the refused date would, so a marker is needed to show
    // that nothing was written.
    buffer[0] = u'x';
    SetLastError(0);
    // Eight units would hold the characters of "2/9/2024" but not its terminator.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer[0], u'x');
}

} // namespace
