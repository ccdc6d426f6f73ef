/*
 * Checks the device's file search against a folder tree that is rebuilt for each test. The fixture
 * makes the tree through the device's own calls, and a helper runs one whole search and flattens
 * the outcome, names or error, into a list that a table row can state. Other tests step through a
 * search by hand to look at the data of one entry, or to change the folder between two steps.
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

using tapvane::test::TempDeviceRoot;

class Find : public TempDeviceRoot {
protected:
    void SetUp() override {
        TempDeviceRoot::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"\\Tapvane Lite", nullptr));
        ASSERT_TRUE(CreateDirectoryW(u"\\Tapvane Lite\\Old", nullptr));
        // Mixed case, a missing extension and an extension that merely starts with "lay" give the
        // patterns something to tell apart.
        for (const char16_t* name : {u"\\Tapvane Lite\\b.lay", u"\\Tapvane Lite\\A.LAY", u"\\Tapvane Lite\\c.txt",
                                     u"\\Tapvane Lite\\noext", u"\\Tapvane Lite\\ab.layx"})
            ASSERT_TRUE(putFile(name, "12345"));
    }

    // The names a search gives, in its order; {"error N"} when the search fails.
    static std::vector<std::string> names(const char16_t* pattern) {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pattern, &data);
        if (h == INVALID_HANDLE_VALUE) return {"error " + std::to_string(GetLastError())};
        std::vector<std::string> out;
        // FindFirstFileW has already filled in the first entry, so the body runs before the first
        // FindNextFileW.
        do {
            std::u16string name(data.cFileName);
            out.emplace_back(name.begin(), name.end());
        } while (FindNextFileW(h, &data));
        // Read before FindClose, which could change the last error.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return out;
    }
};

using Names = std::vector<std::string>;

// Expected names are in order without regard to case: "noext" comes before "Old", though an
// ordinal sort would put the capital first. "*.*" also matches "noext", which has no dot, while
// "*.lay" leaves out "ab.layx". Errors 2, 3 and 123 stand for no match, a missing folder and an
// invalid name.
TEST_F(Find, WildcardsMatchWithoutRegardToCase) {
    struct Case {
        const char16_t* pattern;
        Names expected;
    } cases[] = {
        {u"\\Tapvane Lite\\*.lay", {"A.LAY", "b.lay"}},
        {u"\\tapvane lite\\*.LAY", {"A.LAY", "b.lay"}},
        {u"\\Tapvane Lite\\?.*", {"A.LAY", "b.lay", "c.txt"}},
        {u"\\Tapvane Lite\\*", {"A.LAY", "ab.layx", "b.lay", "c.txt", "noext", "Old"}},
        {u"\\Tapvane Lite\\*.*", {"A.LAY", "ab.layx", "b.lay", "c.txt", "noext", "Old"}},
        {u"\\Tapvane Lite\\*x*", {"ab.layx", "c.txt", "noext"}},
        {u"\\Tapvane Lite\\a*", {"A.LAY", "ab.layx"}},
        {u"\\Tapvane Lite\\B.LAY", {"b.lay"}},
        {u"\\Tapvane Lite\\old", {"Old"}},
        {u"\\Tapvane Lite\\*.exe", {"error 2"}},
        {u"\\Tapvane Lite\\", {"error 2"}},
        {u"\\Missing\\*", {"error 3"}},
        {u"\\Tapvane Lite\\c.txt\\*", {"error 3"}},
        {u"\\*\\*.lay", {"error 123"}},
        {u"\\Tapvane Lite\\..\\*", {"error 123"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern)));
        EXPECT_EQ(names(c.pattern), c.expected);
    }
}

TEST_F(Find, TheRootListsNeitherDotEntriesNorTheDevicesOwnFiles) {
    std::ofstream(root() / "stray") << "";
    // A link made on the host side must stay out of the listing, while the plain file "stray"
    // shows up.
    symlink("/etc/passwd", (root() / "passwd").c_str());
    EXPECT_EQ(names(u"\\*"), (Names{"stray", "Tapvane Lite"}));
}

TEST_F(Find, FindDataCarriesAttributesSizeAndLastWriteTime) {
    // 2024-01-02 03:04:05 UTC, an exact second, so the expected file time is exact too.
    struct timespec times[2] = {{1704164645, 0}, {1704164645, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root() / "Tapvane Lite" / "c.txt").c_str(), times, 0), 0);
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"\\Tapvane Lite\\C.TXT", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"c.txt");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    // File times count 100 ns ticks from 1601: (1704164645 + 11644473600) * 10000000 =
    // 133486382450000000.
    std::uint64_t ticks = (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(ticks, 133486382450000000ull);
    FindClose(h);

    h = FindFirstFileW(u"\\Tapvane Lite\\Old", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(data.nFileSizeLow, 0u);
    FindClose(h);
}

TEST_F(Find, ASearchShowsTheFolderAsItWasWhenItBegan) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"\\Tapvane Lite\\*.lay", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The search has given only A.LAY so far, so b.lay is deleted while still to come and must be
    // listed all the same.
    ASSERT_TRUE(DeleteFileW(u"\\Tapvane Lite\\b.lay"));
    ASSERT_TRUE(FindNextFileW(h, &data));
    EXPECT_EQ(std::u16string(data.cFileName), u"b.lay");
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindNextFileW(h, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
