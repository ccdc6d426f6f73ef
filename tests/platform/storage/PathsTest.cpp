/*
 * Checks how device paths turn into host paths: which spellings are refused, which reach the same
 * file, and what is stored on the host. Tests act through the device's calls and then look at the
 * host folder directly, so a wrong result on either side shows. The last test asks for the host
 * path itself, with and without a mounted root.
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tapvane::test::TempDeviceRoot;
namespace fs = std::filesystem;

class Paths : public TempDeviceRoot {};

struct RefusedPath {
    const char* why;
    // An owning string, so that rows can build long paths and a lone surrogate at run time.
    std::u16string path;
    DWORD error;
};

// Every way of writing a path that could reach past the device root, and the error the device gives.
TEST_F(Paths, NoPathReachesOutsideTheRoot) {
    // The link targets lie beside the root and really exist, so a call that followed a link would
    // succeed and leave a trace.
    fs::create_directories(outside() / "secret");
    fs::create_directory_symlink(outside() / "secret", root() / "folderlink");
    std::ofstream(outside() / "secret.txt") << "secret";
    fs::create_symlink(outside() / "secret.txt", root() / "filelink");
    // With \a present, the rows below it fail for their own fault and not for a missing parent.
    ASSERT_TRUE(CreateDirectoryW(u"\\a", nullptr));

    const RefusedPath cases[] = {
        {"parent of the root", u"\\..\\escaped.txt", ERROR_INVALID_NAME},
        {"parent past a folder", u"\\a\\..\\..\\escaped.txt", ERROR_INVALID_NAME},
        {"current folder", u"\\a\\.\\x.txt", ERROR_INVALID_NAME},
        {"forward slashes", u"\\a/../../escaped.txt", ERROR_INVALID_NAME},
        {"forward slash alone", u"/escaped.txt", ERROR_INVALID_NAME},
        {"drive letter", u"C:\\escaped.txt", ERROR_INVALID_NAME},
        {"drive letter inside", u"\\a\\C:escaped.txt", ERROR_INVALID_NAME},
        {"relative", u"escaped.txt", ERROR_PATH_NOT_FOUND},
        {"empty", u"", ERROR_PATH_NOT_FOUND},
        {"link to a host folder", u"\\folderlink\\escaped.txt", ERROR_PATH_NOT_FOUND},
        {"link to a host folder, other case", u"\\FOLDERLINK\\escaped.txt", ERROR_PATH_NOT_FOUND},
        {"link to a host file", u"\\filelink", ERROR_ACCESS_DENIED},
        {"the device's registry", u"\\Registry.json", ERROR_ACCESS_DENIED},
        {"the device's lock", u"\\device.lock", ERROR_ACCESS_DENIED},
        {"wildcard", u"\\a\\*.txt", ERROR_INVALID_NAME},
        {"lone surrogate", std::u16string(u"\\a\\x") + char16_t(0xD800), ERROR_INVALID_NAME},
        {"MAX_PATH long", u"\\" + std::u16string(MAX_PATH - 1, u'x'), ERROR_FILENAME_EXCED_RANGE},
        {"name over 255", u"\\a\\" + std::u16string(256, u'x'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the last error so that a code left by the previous row can't satisfy the check.
        SetLastError(0);
        // OPEN_ALWAYS creates a missing file, so a path that got through would leave one behind
        // for the checks after the loop.
        HANDLE h = CreateFileW(c.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        EXPECT_EQ(GetFileAttributesW(c.path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(CreateDirectoryW(c.path.c_str(), nullptr), FALSE);
    }
    // Nothing was created or changed beside the root, and the linked file still holds what it held.
    EXPECT_FALSE(fs::exists(outside() / "escaped.txt"));
    // A followed folder link would have put escaped.txt in here.
    EXPECT_TRUE(fs::is_empty(outside() / "secret"));
    EXPECT_EQ(hostContents(outside() / "secret.txt"), "secret");
}

TEST_F(Paths, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(CreateDirectoryW(u"\\My Documents", nullptr));
    ASSERT_TRUE(putFile(u"\\my documents\\Layout.LAY", "one"));
    EXPECT_TRUE(fs::exists(root() / "My Documents" / "Layout.LAY"));

    // Another spelling opens the same file and does not add one.
    ASSERT_TRUE(putFile(u"\\MY DOCUMENTS\\layout.lay", "two"));
    EXPECT_EQ(getFile(u"\\My Documents\\LAYOUT.lay"), "two");
    // Counts the entries of the host folder: a second spelling stored as its own file would make
    // it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(root() / "My Documents"), fs::directory_iterator()), 1);

    // Letters beyond ASCII fold too.
    ASSERT_TRUE(putFile(u"\\Ärger.txt", "x"));
    EXPECT_EQ(getFile(u"\\äRGER.TXT"), "x");
    EXPECT_TRUE(fs::exists(root() / "Ärger.txt"));

    // Repeated separators count as one; a trailing one names a folder.
    EXPECT_EQ(getFile(u"\\\\my documents\\\\layout.lay"), "two");
    EXPECT_EQ(GetFileAttributesW(u"\\My Documents\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(Paths, HostPathFollowsStoredNamesAndRefusesWhatTheDeviceRefuses) {
    ASSERT_TRUE(CreateDirectoryW(u"\\Windows", nullptr));
    // Only \Windows exists, so that part takes its stored spelling and the missing rest is kept as
    // written.
    EXPECT_EQ(ce::storage::hostPath(u"\\WINDOWS\\Start Menu\\notes.lnk"), root() / "Windows" / "Start Menu" / "notes.lnk");
    EXPECT_EQ(ce::storage::hostPath(u"\\"), root());
    EXPECT_FALSE(ce::storage::hostPath(u"\\..\\x"));
    EXPECT_FALSE(ce::storage::hostPath(u"\\registry.json"));
    // Without a root there is no host path, and file calls fail with ERROR_NOT_READY instead of a
    // not-found error.
    ce::storage::unmount();
    EXPECT_FALSE(ce::storage::hostPath(u"\\Windows"));
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(u"\\Windows"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
}

} // namespace
