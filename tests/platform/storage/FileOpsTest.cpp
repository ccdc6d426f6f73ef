/*
 * Tests creating, removing, copying, moving and deleting through the device's file calls, starting
 * each test from the small tree that SetUp builds. One test runs a table of calls that must fail,
 * another a chain of calls that must succeed and build on one another, and the last looks at host
 * permissions. Results are checked on the host beneath root(), so a call has to do what its return
 * value says.
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using tapvane::test::TempDeviceRoot;
namespace fs = std::filesystem;

class FileOps : public TempDeviceRoot {
protected:
    void SetUp() override {
        TempDeviceRoot::SetUp();
        // Parents come first, because CreateDirectoryW does not make missing ones; the table below
        // holds it to ERROR_PATH_NOT_FOUND for that.
        ASSERT_TRUE(CreateDirectoryW(u"\\Folder", nullptr));
        ASSERT_TRUE(CreateDirectoryW(u"\\Folder\\Sub", nullptr));
        ASSERT_TRUE(putFile(u"\\Folder\\file.txt", "contents"));
        ASSERT_TRUE(putFile(u"\\other.txt", "other"));
    }
};

struct Refusal {
    const char* why;
    // Wrapped in a function so that the call runs inside the loop, after the last error has been
    // reset.
    std::function<BOOL()> call;
    DWORD error;
};

TEST_F(FileOps, RefusalsGiveTheDevicesErrorsAndChangeNothing) {
    const Refusal cases[] = {
        {"create an existing folder", [] { return CreateDirectoryW(u"\\FOLDER", nullptr); }, ERROR_ALREADY_EXISTS},
        {"create a folder over a file", [] { return CreateDirectoryW(u"\\other.txt", nullptr); }, ERROR_ALREADY_EXISTS},
        {"create the root", [] { return CreateDirectoryW(u"\\", nullptr); }, ERROR_ALREADY_EXISTS},
        {"create in a missing folder", [] { return CreateDirectoryW(u"\\No\\New", nullptr); }, ERROR_PATH_NOT_FOUND},
        {"remove a folder with contents", [] { return RemoveDirectoryW(u"\\Folder"); }, ERROR_DIR_NOT_EMPTY},
        {"remove a file as a folder", [] { return RemoveDirectoryW(u"\\other.txt"); }, ERROR_DIRECTORY},
        {"remove a missing folder", [] { return RemoveDirectoryW(u"\\Nothing"); }, ERROR_FILE_NOT_FOUND},
        {"remove the root", [] { return RemoveDirectoryW(u"\\"); }, ERROR_ACCESS_DENIED},
        {"delete a folder as a file", [] { return DeleteFileW(u"\\Folder\\Sub"); }, ERROR_ACCESS_DENIED},
        {"delete a missing file", [] { return DeleteFileW(u"\\Folder\\none.txt"); }, ERROR_FILE_NOT_FOUND},
        {"delete in a missing folder", [] { return DeleteFileW(u"\\None\\none.txt"); }, ERROR_PATH_NOT_FOUND},
        {"copy onto an existing file", [] { return CopyFileW(u"\\other.txt", u"\\folder\\FILE.TXT", TRUE); }, ERROR_FILE_EXISTS},
        {"copy a missing file", [] { return CopyFileW(u"\\none.txt", u"\\x.txt", FALSE); }, ERROR_FILE_NOT_FOUND},
        {"copy a folder", [] { return CopyFileW(u"\\Folder", u"\\x", FALSE); }, ERROR_ACCESS_DENIED},
        {"copy onto a folder", [] { return CopyFileW(u"\\other.txt", u"\\Folder\\Sub", FALSE); }, ERROR_ACCESS_DENIED},
        {"copy onto itself", [] { return CopyFileW(u"\\other.txt", u"\\OTHER.TXT", FALSE); }, ERROR_SHARING_VIOLATION},
        {"move onto an existing file", [] { return MoveFileW(u"\\other.txt", u"\\Folder\\file.txt"); }, ERROR_ALREADY_EXISTS},
        {"move a missing file", [] { return MoveFileW(u"\\none.txt", u"\\x.txt"); }, ERROR_FILE_NOT_FOUND},
        {"move into a missing folder", [] { return MoveFileW(u"\\other.txt", u"\\None\\x.txt"); }, ERROR_PATH_NOT_FOUND},
        {"move a folder into itself", [] { return MoveFileW(u"\\Folder", u"\\Folder\\Sub\\Folder"); }, ERROR_ACCESS_DENIED},
        {"move out of the root", [] { return MoveFileW(u"\\other.txt", u"\\..\\x.txt"); }, ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Reset so that an error left by the case before cannot pass for this one's.
        SetLastError(0);
        // The cases share one tree that is not rebuilt between them, so a call that wrongly
        // succeeds can upset later cases too.
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The refused copies and moves aimed at these names; their contents and the empty folder must
    // be as SetUp left them.
    EXPECT_EQ(hostContents(root() / "Folder" / "file.txt"), "contents");
    EXPECT_EQ(hostContents(root() / "other.txt"), "other");
    EXPECT_TRUE(fs::is_directory(root() / "Folder" / "Sub"));
    // Looks beside the root on the host, where the move to \..\x.txt would have landed.
    EXPECT_FALSE(fs::exists(root().parent_path() / "x.txt"));
}

TEST_F(FileOps, CopyMoveDeleteAndRemoveDoTheirWork) {
    // TRUE forbids replacing an existing file; the target is new, so the copy goes through.
    ASSERT_TRUE(CopyFileW(u"\\other.txt", u"\\Folder\\Sub\\Copy.txt", TRUE));
    EXPECT_EQ(hostContents(root() / "Folder" / "Sub" / "Copy.txt"), "other");
    // A copy carries the source's modification time, not the time of copying.
    EXPECT_EQ(fs::last_write_time(root() / "Folder" / "Sub" / "Copy.txt"), fs::last_write_time(root() / "other.txt"));
    ASSERT_TRUE(CopyFileW(u"\\Folder\\file.txt", u"\\folder\\sub\\copy.TXT", FALSE)); // replaces, keeps the stored name
    EXPECT_EQ(hostContents(root() / "Folder" / "Sub" / "Copy.txt"), "contents");

    ASSERT_TRUE(MoveFileW(u"\\other.txt", u"\\Folder\\Moved.txt"));
    EXPECT_FALSE(fs::exists(root() / "other.txt"));
    EXPECT_EQ(hostContents(root() / "Folder" / "Moved.txt"), "other");
    // MoveFileW refuses an existing target, but here the target found is the source itself, so the
    // move becomes a change of spelling.
    ASSERT_TRUE(MoveFileW(u"\\folder\\moved.txt", u"\\Folder\\MOVED.TXT")); // a new spelling of the same name
    EXPECT_TRUE(fs::exists(root() / "Folder" / "MOVED.TXT"));
    // This check needs a host file system that tells upper from lower case; elsewhere both
    // spellings would exist.
    EXPECT_FALSE(fs::exists(root() / "Folder" / "Moved.txt"));
    ASSERT_TRUE(MoveFileW(u"\\Folder\\Sub", u"\\Sub moved")); // folders move too
    EXPECT_TRUE(fs::exists(root() / "Sub moved" / "Copy.txt"));

    // The file goes first, since RemoveDirectoryW refuses a folder that still has contents.
    ASSERT_TRUE(DeleteFileW(u"\\Sub moved\\copy.txt"));
    ASSERT_TRUE(RemoveDirectoryW(u"\\SUB MOVED"));
    EXPECT_FALSE(fs::exists(root() / "Sub moved"));
    EXPECT_EQ(GetFileAttributesW(u"\\Sub moved"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(u"\\Folder\\MOVED.TXT"), FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(FileOps, AReadOnlyHostFileShowsAsReadOnly) {
    // Leaves no write permission on the host file, which the device reports as an added read-only
    // flag beside the archive one.
    fs::permissions(root() / "other.txt", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(GetFileAttributesW(u"\\other.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    // Gives the owner write permission back, so the file does not stay read-only after the test.
    fs::permissions(root() / "other.txt", fs::perms::owner_all);
}

} // namespace
