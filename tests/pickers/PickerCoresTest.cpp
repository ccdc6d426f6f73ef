// The pure parts of the pickers: folder paths, command-line targets, size texts and the column sorts.
#include "pickers/FileEntries.h"
#include "pickers/FolderPaths.h"
#include "pickers/ShortcutTargets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vela {
namespace {

// Replaces each UTF-16 unit above 0x7F with '?', so a case with U+3000 in it still gives a plain
// ASCII failure message.
std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Blanks are trimmed at both ends, including U+3000 and U+00A0, while the space inside "a b"
// stays. Forward slashes turn into backslashes. An input with nothing left after trimming becomes
// the root, a single backslash rather than two.
TEST(FolderPaths, NormalizeFolderPathGivesOneBackslashAtEachEnd) {
    struct Case {
        std::u16string_view in;
        std::u16string_view out;
    } cases[] = {
        {u"", u"\\"},
        {u"   ", u"\\"},
        {u"\\", u"\\"},
        {u"  My Documents/Tapvane Lite \t", u"\\My Documents\\Tapvane Lite\\"},
        {u"/Windows/", u"\\Windows\\"},
        {u"\\Windows", u"\\Windows\\"},
        {u"\u3000\\a\\\\b\\..\\\u00A0", u"\\a\\\\b\\..\\"}, // doubled backslashes and ".." stay
        {u"a b", u"\\a b\\"},
    };
    for (const auto& c : cases) {
        String path(c.in);
        // The call rewrites its argument in place, so each case builds a String of its own.
        NormalizeFolderPath(path);
        EXPECT_EQ(path.view(), c.out) << narrow(c.in);
    }
}

// A quoted target runs to the closing quote, or to the end of the text when that quote is missing,
// so " -x" stays in the third case. An unquoted one stops at a blank or a line break. A '?' ends
// the target even inside quotes: "\Windows\a?b.exe" gives "\Windows\a".
TEST(ShortcutTargets, CommandTargetKeepsTheProgramPart) {
    struct Case {
        std::u16string in;
        std::u16string_view out;
    } cases[] = {
        {u"\"\\Windows\\tmail.exe\" -service", u"\\Windows\\tmail.exe"},
        {u" \t\"\\Program Files\\a b.exe\"", u"\\Program Files\\a b.exe"},
        {u"\"\\Windows\\no close quote.exe -x", u"\\Windows\\no close quote.exe -x"},
        {u"tmail.exe?-service", u"tmail.exe"},
        {u"\\Windows\\notes.exe \\My Documents\\a.txt", u"\\Windows\\notes.exe"},
        {u"pword.exe\r\n", u"pword.exe"},
        {u"\"\\Windows\\a?b.exe\" x", u"\\Windows\\a"},
        {u":MSMAIL", u":MSMAIL"},
        {u"", u""},
    };
    for (auto& c : cases) {
        // CommandTarget gets a writable buffer, so it works on a copy and c.in stays whole for the
        // failure message.
        std::u16string text = c.in;
        EXPECT_EQ(std::u16string_view(CommandTarget(text.data())), c.out) << narrow(c.in);
    }
}

// A unit is left only above 1000 of it: 1000 is still "1000B" and 1001 is "1.00K". Two decimals
// are rounded after the unit is chosen, which is why 999999 reads "1000.00K" and not "1.00M".
TEST(FileEntries, FormatSizeInDecimalUnits) {
    struct Case {
        std::uint32_t size;
        std::u16string_view text;
    } cases[] = {
        {0, u"0B"},           {1000, u"1000B"},       {1001, u"1.00K"},         {1500, u"1.50K"},
        {999999, u"1000.00K"}, {1000000, u"1000.00K"}, {1000001, u"1.00M"},       {1000000000, u"1000.00M"},
        {1000000001, u"1.00G"}, {4294967295u, u"4.29G"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSize(c.size).view(), c.text) << c.size;
}

std::vector<std::u16string> names(const std::vector<FileEntry>& entries) {
    std::vector<std::u16string> out;
    for (const auto& e : entries) out.push_back(e.name.toU16());
    return out;
}

TEST(FileEntries, SortsKeepParentAndFoldersFirstInBothDirections) {
    // The time goes into the low half of the FILETIME with the high half zero, so small numbers
    // are enough to order entries.
    auto file = [](std::u16string_view name, std::uint32_t size, DWORD time) {
        return MakeFileEntry(name, false, size, FILETIME{time, 0});
    };
    auto folder = [](std::u16string_view name, DWORD time) { return MakeFileEntry(name, true, 0, FILETIME{time, 0}); };
    // Sizes and times both rise in the order a.exe, C.lay, b.txt. Ascending names give C.lay,
    // a.exe, b.txt instead, because capitals sort before small letters, so a sort by the wrong
    // column shows up.
    const std::vector<FileEntry> shown = {
        folder(u"..", 0),          file(u"b.txt", 30, 3), folder(u"Zeta", 9), file(u"a.exe", 10, 1),
        file(u"C.lay", 20, 2),     folder(u"alpha", 5),
    };
    struct Case {
        int clickedColumn;
        int sortBefore;
        int sortAfter;
        std::vector<std::u16string> order;
    } cases[] = {
        {0, SORT_NONE, SORT_NAME_ASCENDING, {u"..", u"Zeta", u"alpha", u"C.lay", u"a.exe", u"b.txt"}},
        {0, SORT_NAME_ASCENDING, SORT_NAME_DESCENDING, {u"..", u"alpha", u"Zeta", u"b.txt", u"a.exe", u"C.lay"}},
        {1, SORT_NAME_ASCENDING, SORT_SIZE_ASCENDING, {u"..", u"Zeta", u"alpha", u"a.exe", u"C.lay", u"b.txt"}},
        {1, SORT_SIZE_ASCENDING, SORT_SIZE_DESCENDING, {u"..", u"Zeta", u"alpha", u"b.txt", u"C.lay", u"a.exe"}},
        {2, SORT_NONE, SORT_TYPE_ASCENDING, {u"..", u"Zeta", u"alpha", u"a.exe", u"C.lay", u"b.txt"}},
        {3, SORT_TIME_ASCENDING, SORT_TIME_DESCENDING, {u"..", u"Zeta", u"alpha", u"b.txt", u"C.lay", u"a.exe"}},
    };
    for (const auto& c : cases) {
        const int next = NextSortState(c.sortBefore, c.clickedColumn);
        EXPECT_EQ(next, c.sortAfter) << "column " << c.clickedColumn;
        // Every case sorts a new copy of the same mixed list, so no result depends on the sort
        // before it.
        std::vector<FileEntry> entries = shown;
        SortFileEntries(entries, next);
        const auto order = names(entries);
        // Folders of equal size or type keep no particular order among themselves.
        if (c.clickedColumn == 1 || c.clickedColumn == 2) {
            // Index 0 is the parent and 1 and 2 are the two folders in either order, so the exact
            // comparison starts at index 3, with the files.
            EXPECT_EQ(order[0], u"..");
            EXPECT_EQ(std::vector(order.begin() + 3, order.end()), std::vector(c.order.begin() + 3, c.order.end()));
        } else {
            EXPECT_EQ(order, c.order) << "state " << next;
        }
    }
    EXPECT_EQ(NextSortState(SORT_NAME_DESCENDING, 0), SORT_NAME_ASCENDING);
    // A column number past the last sortable one drops the sorting instead of keeping the earlier
    // state.
    EXPECT_EQ(NextSortState(SORT_NAME_ASCENDING, 4), SORT_NONE);
    // Only the text after the last dot counts as the extension, without the dot.
    EXPECT_EQ(MakeFileEntry(u"a.b.lay", false, 0, {}).extension.view(), u"lay");
    EXPECT_TRUE(MakeFileEntry(u"README", false, 0, {}).extension.isEmpty());
}

} // namespace
} // namespace vela
