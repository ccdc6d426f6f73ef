/*
 * Checks which device path SHGetSpecialFolderPath gives for a folder id, when it creates the
 * folder and how it fails. Answers are compared on the device side as path text and on the host
 * side as directories beneath root().
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/shellfolders.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tapvane::test::TempDeviceRoot;
namespace fs = std::filesystem;

class SpecialFolders : public TempDeviceRoot {};

// Pairs a folder id with its device path and with the same folder's host path relative to root().
struct FolderCase {
    int csidl;
    std::u16string path;
    fs::path host;
};

TEST_F(SpecialFolders, EachFolderIsFoundOnlyOnceItExistsOrIsCreated) {
    const FolderCase cases[] = {
        {CSIDL_PERSONAL, u"\\My Documents", "My Documents"},
        {CSIDL_STARTUP, u"\\Windows\\StartUp", "Windows/StartUp"},
        {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs", "Windows/Start Menu/Programs"},
        {CSIDL_STARTMENU, u"\\Windows\\Start Menu", "Windows/Start Menu"},
        {CSIDL_WINDOWS, u"\\Windows", "Windows"},
        {CSIDL_PROGRAM_FILES, u"\\Program Files", "Program Files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.string());
        // Takes the folders under Windows away again before each case, parents included, so
        // creating \Windows\Start Menu\Programs has to make three levels. Folders outside Windows
        // may exist already, which is why the check without creation is conditional.
        fs::remove_all(root() / "Windows");
        WCHAR path[MAX_PATH] = u"untouched";
        // Not created: found only when the folder exists.
        if (!fs::exists(root() / c.host)) {
            EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, c.csidl, FALSE));
            EXPECT_EQ(std::u16string(path), u"untouched");
        }
        EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, c.csidl, TRUE));
        EXPECT_EQ(std::u16string(path), c.path);
        EXPECT_TRUE(fs::is_directory(root() / c.host));
        // Cleared so that the next comparison cannot pass on the text left by the call before.
        path[0] = 0;
        EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, c.csidl, FALSE));
        EXPECT_EQ(std::u16string(path), c.path);
    }
}

TEST_F(SpecialFolders, UnknownFoldersAndFilesInTheWayFail) {
    WCHAR path[MAX_PATH];
    SetLastError(0);
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x7777, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, nullptr, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // A file holding the folder's name is neither accepted as the folder nor replaced, whether
    // creation is asked for or not.
    ASSERT_TRUE(putFile(u"\\My Documents", "a file, not a folder"));
    for (BOOL create : {FALSE, TRUE}) {
        SetLastError(0);
        EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, create));
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    }
    // Here the parent is in the way: StartUp cannot be made beneath a file called Windows.
    ASSERT_TRUE(putFile(u"\\Windows", "a file, not a folder"));
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

} // namespace
