// The C runtime's wide-string functions and the device's 8-bit conversion, which programs use to read
// numbers from texts, compare names as the file system does and read 8-bit texts of files.
#include <ce/crt.h>
#include <ce/errors.h>
#include <ce/nls.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Leading blanks and one sign are skipped and reading stops at the first character that is no
// digit, so "  42abc" gives 42. Without a digit right after the sign, as in "- 5", the result is
// 0.
TEST(Crt, WtolReadsTheLeadingNumber) {
    const struct {
        std::u16string text;
        LONG value;
    } cases[] = {
        {u"65556", 65556}, {u"  42abc", 42}, {u"-17", -17}, {u"+8", 8}, {u"", 0}, {u"abc", 0}, {u"- 5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(_wtol(c.text.c_str()), c.value) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(_wtol(nullptr), 0);
}

TEST(Crt, WcsicmpFoldsAsTheFileSystemDoes) {
    EXPECT_EQ(_wcsicmp(u"First.lay", u"FIRST.LAY"), 0);
    EXPECT_EQ(_wcsicmp(u"\u00e9t\u00e9.lay", u"\u00c9T\u00c9.LAY"), 0);
    EXPECT_EQ(_wcsicmp(u"\u0434\u043e\u043c.lay", u"\u0414\u041e\u041c.lay"), 0) << "Cyrillic, beyond Latin-1";
    EXPECT_EQ(_wcsicmp(u"\u03c3\u03c2", u"\u03a3\u03a3"), 0) << "both small sigmas fold to the capital";
    // The sign gives an order after folding: by raw code 'a' (0x61) would come after 'B' (0x42).
    EXPECT_LT(_wcsicmp(u"a.lay", u"B.lay"), 0);
    EXPECT_GT(_wcsicmp(u"ab", u"A"), 0);
    EXPECT_LT(_wcsicmp(u"a", u"ab"), 0);
}

TEST(Crt, MultiByteToWideCharUsesWindows1252) {
    const char bytes[] = "a\x80\x9f\xe9\x81";
    char16_t wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 5, wide, 8), 5);
    // 0x80 and 0x9F become the euro sign and Ÿ, where Latin-1 has control codes. 0x81 has no
    // character in the code page and passes through as U+0081.
    EXPECT_EQ(std::u16string(wide, 5), u"a\u20ac\u0178\u00e9\u0081");
    // A length of -1 runs up to and including the terminator, and an output size of 0 asks only
    // how many units are needed.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, -1, nullptr, 0), 6) << "with the terminating zero";
    // A short output buffer makes the call fail with 0; the count of units that would fit is not
    // returned.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 5, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(65001, 0, bytes, 5, wide, 8), 0) << "the device has one code page";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
