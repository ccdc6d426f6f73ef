/*
 * Tests shortcut files at two levels. The Shortcuts tests write and read .lnk files through the
 * shell calls on a temporary device root and compare both the device's answers and the bytes on
 * the host. ShortcutForm hands raw bytes straight to parseShortcut and needs no root. Both rest on
 * one form: a decimal count, a '#', then that many UTF-16 units of text stored as UTF-8.
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include "shell/Shortcut.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/shellfolders.h>
#include <ce/shortcuts.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using tapvane::test::TempDeviceRoot;

class Shortcuts : public TempDeviceRoot {
protected:
    void SetUp() override {
        TempDeviceRoot::SetUp();
        WCHAR startup[MAX_PATH];
        // TRUE creates the startup folder when it is missing. It has to exist before a test writes
        // into it, since SHCreateShortcut makes no folders.
        ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, startup, CSIDL_STARTUP, TRUE));
        link_ = std::u16string(startup) + u"\\TPVNLS.lnk";
    }
    std::u16string link_;
};

TEST_F(Shortcuts, ATargetReadsBackExactlyAsWritten) {
    // Quotes, arguments, tabs, double and trailing spaces, line breaks and letters beyond ASCII
    // must come back untrimmed. An empty text is a valid target too.
    const std::u16string targets[] = {
        u"\"\\Program Files\\Tapvane Lite\\TPVLServ.exe\"",
        u"\"\\Windows\\tmail.exe\" -service \"Inbox\"",
        u"tmail.exe?x=1",
        u":MSMAIL",
        u"\\Windows\\Übersicht.exe \t two  spaces ",
        u"line\r\nbreak",
        u"",
    };
    for (const auto& target : targets) {
        // Units are narrowed to char for the trace only, so a letter such as Ü may look wrong in a
        // failure message.
        SCOPED_TRACE(std::string(target.begin(), target.end()));
        ASSERT_TRUE(SHCreateShortcut(link_.c_str(), target.c_str()));
        WCHAR buffer[MAX_PATH] = {};
        ASSERT_TRUE(SHGetShortcutTarget(link_.c_str(), buffer, MAX_PATH));
        EXPECT_EQ(std::u16string(buffer), target);
    }
    // The file is the count, a '#' and the text, and a new target replaces the old one.
    ASSERT_TRUE(SHCreateShortcut(link_.c_str(), u"\"\\Program Files\\Tapvane Lite\\TPVLServ.exe\""));
    // The count takes in the quotes: 40 units of path and 2 quotes make 42.
    EXPECT_EQ(hostContents(root() / "Windows" / "StartUp" / "TPVNLS.lnk"),
              "42#\"\\Program Files\\Tapvane Lite\\TPVLServ.exe\"");
    EXPECT_TRUE(DeleteFileW(link_.c_str()));
}

TEST_F(Shortcuts, TheTargetMustFitTheBufferWithItsTerminator) {
    ASSERT_TRUE(SHCreateShortcut(link_.c_str(), u"abcd"));
    // The filler shows that a failed call leaves the buffer alone.
    WCHAR buffer[5] = {u'x', u'x', u'x', u'x', u'x'};
    SetLastError(0);
    // Four units would hold "abcd" but not its terminator, so five are needed.
    EXPECT_FALSE(SHGetShortcutTarget(link_.c_str(), buffer, 4));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buffer, 5), u"xxxxx");
    EXPECT_TRUE(SHGetShortcutTarget(link_.c_str(), buffer, 5));
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    // A size of zero is refused as a bad argument, not reported as a buffer that is too small.
    EXPECT_FALSE(SHGetShortcutTarget(link_.c_str(), buffer, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Shortcuts, FilesThatCannotBeReadOrAreNoShortcutsFail) {
    WCHAR buffer[MAX_PATH];
    SetLastError(0);
    EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\StartUp\\missing.lnk", buffer, MAX_PATH));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SHCreateShortcut(u"\\No Folder\\x.lnk", u"x"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A path that climbs above the device's root is refused as a bad name, before it can reach the
    // host folder outside.
    EXPECT_FALSE(SHCreateShortcut(u"\\..\\x.lnk", u"x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

    // Written from the host side, because SHCreateShortcut would give the file a valid count. The
    // temporary stream closes at the end of the statement, so the bytes are there for the read.
    std::ofstream(root() / "Windows" / "StartUp" / "junk.lnk") << "not a shortcut";
    EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\StartUp\\junk.lnk", buffer, MAX_PATH));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

struct ParseCase {
    const char* why;
    std::string bytes;
    // Nullopt means the bytes are no shortcut, which differs from the empty target that "0#"
    // gives.
    std::optional<std::u16string> target;
};

TEST(ShortcutForm, ParsingAcceptsOnlyACountFollowedByThatManyUnits) {
    // Counts are in UTF-16 units, not bytes or characters: the four-byte emoji is two units, so a
    // count of 2 takes it whole and a count of 1 would split the pair and fails. Bytes after the
    // counted part are not checked, so "1#a" followed by a bad byte still gives "a".
    const ParseCase cases[] = {
        {"plain", "3#abc", u"abc"},
        {"line break after", "3#abc\r\n", u"abc"},
        {"longer text, counted part taken", "3#abcdef", u"abc"},
        {"empty", "0#", u""},
        {"two-byte letters count one unit each", "2#\xC3\xBC\xC3\xA4", u"üä"},
        {"a pair of units", "2#\xF0\x9F\x98\x80", u"\U0001F600"},
        {"empty file", "", std::nullopt},
        {"no count", "#abc", std::nullopt},
        {"no hash", "abc", std::nullopt},
        {"count not a number", "x#abc", std::nullopt},
        {"negative count", "-1#abc", std::nullopt},
        {"count with space", " 3#abc", std::nullopt},
        {"text shorter than its count", "5#abc", std::nullopt},
        {"count with too many digits", "12345678901#abc", std::nullopt},
        {"count cuts a pair", "1#\xF0\x9F\x98\x80", std::nullopt},
        {"bad bytes in the counted part", "2#a\xFF", std::nullopt},
        {"bad bytes after it", "1#a\xFF", u"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ce::shell::parseShortcut(c.bytes), c.target);
    }
}

} // namespace
