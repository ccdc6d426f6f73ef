/*
 * Tests opening, sharing, reading, writing, seeking and closing files on a temporary device root.
 * Most tests open through openFile, act on the handle, and then compare the return value, the last
 * error and the host file's bytes. Open handles are shared state: a share mode blocks later opens,
 * deletions, moves and copies until its handle is closed, so the order of CloseHandle calls
 * matters throughout. The last test shows that unmounting ends handles which are still open.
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

class Files : public TempDeviceRoot {};

// Fixes the security, attribute and template arguments so that tests vary only the other four.
// Failure is INVALID_HANDLE_VALUE, not null, and the caller must close a handle that it gets.
HANDLE openFile(const char16_t* path, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct DispositionCase {
    const char* why;
    DWORD disposition;
    bool fileExists;
    bool succeeds;
    // Checked on success too: CREATE_ALWAYS and OPEN_ALWAYS succeed with ERROR_ALREADY_EXISTS when
    // they found a file, which is how a caller learns whether the file is new.
    DWORD lastError;         // after the call
    std::string contentsAfter; // "" also when the file is absent afterwards
};

TEST_F(Files, CreationDispositions) {
    // The five dispositions, each with the file absent and present. CREATE_ALWAYS and
    // TRUNCATE_EXISTING empty a file that is there, and OPEN_EXISTING and OPEN_ALWAYS keep its
    // contents.
    const DispositionCase cases[] = {
        {"create new, absent", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {"create new, present", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {"create always, absent", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"create always, present: emptied", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {"open existing, absent", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {"open existing, present: kept", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {"open always, absent", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"open always, present: kept", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {"truncate existing, absent", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {"truncate existing, present", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The result is ignored, because the file may be absent already, as it is on the first
        // pass.
        DeleteFileW(u"\\f.dat");
        if (c.fileExists) {
            ASSERT_TRUE(putFile(u"\\f.dat", "old"));
        }
        // A value that no row expects, so the rows with ERROR_SUCCESS prove that a successful open
        // clears the last error itself.
        SetLastError(12345);
        HANDLE h = openFile(u"\\f.dat", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.succeeds);
        EXPECT_EQ(GetLastError(), c.lastError);
        // Opened with share mode 0, the handle would otherwise make the DeleteFileW of the next
        // pass fail with a sharing violation.
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        EXPECT_EQ(hostContents(root() / "f.dat"), c.contentsAfter);
        // The file is there afterwards if it was before or if the open made it; a refused open
        // must neither create nor remove it.
        EXPECT_EQ(fs::exists(root() / "f.dat"), c.fileExists || c.succeeds);
    }
}

TEST_F(Files, WhatCannotBeOpenedAsAFile) {
    ASSERT_TRUE(CreateDirectoryW(u"\\Tapvane Lite", nullptr));
    struct Case {
        const char16_t* path;
        DWORD error;
    } cases[] = {
        {u"\\Tapvane Lite", ERROR_ACCESS_DENIED},        // a folder, the way a missing layout name leaves it
        {u"\\Tapvane Lite\\", ERROR_ACCESS_DENIED},
        {u"\\", ERROR_ACCESS_DENIED},
        {u"\\Missing\\a.lay", ERROR_PATH_NOT_FOUND},
        {u"\\Tapvane Lite\\a.lay\\", ERROR_PATH_NOT_FOUND}, // a trailing separator never makes a file
    };
    for (const auto& c : cases) {
        // Narrows the path for the trace; the length is needed to find the end of the char16_t
        // text.
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)).c_str());
        SetLastError(0);
        // OPEN_ALWAYS would create a missing file, so these paths are refused even when creation
        // is allowed.
        EXPECT_EQ(openFile(c.path, GENERIC_READ, 0, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The refused path with the trailing separator must not have left a file under the name
    // without it.
    EXPECT_FALSE(fs::exists(root() / "Tapvane Lite" / "a.lay"));
}

// The first handle stays open while the second open is tried; secondOpens tells whether both may
// exist together.
struct SharingCase {
    const char* why;
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
};

TEST_F(Files, ShareModesDecideWhetherASecondOpenSucceeds) {
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    // Both ways must agree: the first handle's share mode has to allow the second's access, and
    // the second's share mode the access the first already has. So a reader that shares nothing
    // fails against an open reader that shares all. An access of 0 conflicts with nothing, even
    // beside an exclusive writer.
    const SharingCase cases[] = {
        {"exclusive writer, then reader", W, 0, R, SR | SW, false},
        {"exclusive reader, then reader", R, 0, R, SR | SW, false},
        {"reader sharing reads, then reader sharing reads", R, SR, R, SR, true},
        {"reader sharing reads, then writer", R, SR, W, SR | SW, false},
        {"reader sharing all, then reader that shares nothing", R, SR | SW, R, 0, false},
        {"writer sharing writes, then writer sharing writes", W, SW, W, SW, true},
        {"writer sharing writes, then reader", W, SW, R, SR | SW, false},
        {"exclusive writer, then attributes only", W, 0, 0, 0, true},
        {"attributes only, then exclusive writer", 0, 0, W, 0, true},
    };
    ASSERT_TRUE(putFile(u"\\TapvaneLite.dat", "settings"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        HANDLE first = openFile(u"\\TapvaneLite.dat", c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        SetLastError(0);
        // Another spelling of the same name, so sharing has to be tracked by file and not by path
        // text.
        HANDLE second = openFile(u"\\tapvanelite.DAT", c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second != INVALID_HANDLE_VALUE) {
            CloseHandle(second);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        }
        // Left open, this handle would carry its share mode into the next row and could make that
        // row's first open fail.
        CloseHandle(first);
    }
}

TEST_F(Files, AFileOpenWithoutSharingIsNeitherEmptiedNorDeletedUntilClosed) {
    ASSERT_TRUE(putFile(u"\\TapvaneLite.dat", "settings"));
    HANDLE h = openFile(u"\\TapvaneLite.dat", GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);

    // CREATE_ALWAYS empties the file when it succeeds, so sharing must be checked before anything
    // is cut; the contents compared below would show otherwise.
    EXPECT_EQ(openFile(u"\\TapvaneLite.dat", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(DeleteFileW(u"\\TapvaneLite.dat"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(MoveFileW(u"\\TapvaneLite.dat", u"\\moved.dat"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Even the reading that a copy needs is refused, as the open handle shares nothing.
    EXPECT_FALSE(CopyFileW(u"\\TapvaneLite.dat", u"\\copy.dat", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(hostContents(root() / "TapvaneLite.dat"), "settings");

    ASSERT_TRUE(CloseHandle(h));
    HANDLE again = openFile(u"\\TapvaneLite.dat", GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    // This handle shares nothing either, so it has to go before the deletion.
    CloseHandle(again);
    EXPECT_TRUE(DeleteFileW(u"\\TapvaneLite.dat"));
}

TEST_F(Files, OverwritingAPrefixKeepsTheRestUnlessTheFileIsCut) {
    std::string original(200, 'x');
    ASSERT_TRUE(putFile(u"\\TapvaneLite.dat", original));
    // The first pass leaves 48 'r' and 152 'x', still 200 bytes, so the second pass starts from
    // the same length and writes the same prefix.
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "kept");
        HANDLE h = openFile(u"\\TapvaneLite.dat", GENERIC_WRITE, 0, OPEN_ALWAYS);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        std::string record(48, 'r');
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(h, record.data(), 48, &written, nullptr));
        EXPECT_EQ(written, 48u);
        // The write left the file pointer at 48, and SetEndOfFile cuts there.
        if (cut) {
            EXPECT_TRUE(SetEndOfFile(h));
        }
        EXPECT_TRUE(FlushFileBuffers(h));
        // Starts at a nonzero value to show that GetFileSize writes the high part even when it is
        // 0.
        DWORD high = 99;
        EXPECT_EQ(GetFileSize(h, &high), cut ? 48u : 200u);
        EXPECT_EQ(high, 0u);
        CloseHandle(h);
        EXPECT_EQ(hostContents(root() / "TapvaneLite.dat"), cut ? record : record + original.substr(48));
    }
}

TEST_F(Files, TheFilePointerMovesFromEachOriginAndNeverBeforeTheStart) {
    HANDLE h = openFile(u"\\seek.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));

    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_CURRENT), 5u);
    // The end is at 10, so -1 gives 9; reading the '9' then moves the pointer on to 10.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
    char c = 0;
    ASSERT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(c, '9');

    // Before the start: refused, and the pointer stays where it was.
    SetLastError(0);
    // 10 - 11 = -1, one byte before the start.
    EXPECT_EQ(SetFilePointer(h, -11, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // Moving by 0 from the current position just asks where the pointer is.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);
    // With a high part given, both halves form one signed 64-bit distance, here -1 from the start.
    LONG high = -1;
    EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

    // At the end a read gives nothing and is no error; past it a write leaves zeros between.
    ASSERT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SetFilePointer(h, 12, nullptr, FILE_BEGIN), 12u);
    ASSERT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
    // The length is given because the text holds zeros: ten digits, zeros at 10 and 11, and '!' at
    // 12 make 13 bytes.
    EXPECT_EQ(hostContents(root() / "seek.bin"), std::string("0123456789\0\0!", 13));

    // A 64-bit position goes through the high part.
    high = 1;
    // The position is 1 * 4294967296 + 5; the low half is returned and the high half goes back
    // through the pointer.
    EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
    EXPECT_EQ(high, 1);
    // Without a high part there is no room to report a position this large, so even asking for it
    // fails.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // 7 is none of the three origins.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    CloseHandle(h);
}

TEST_F(Files, HandlesAreCheckedForKindAndAccess) {
    ASSERT_TRUE(putFile(u"\\a.txt", "abc"));
    HANDLE reader = openFile(u"\\a.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE writer = openFile(u"\\b.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    WIN32_FIND_DATAW data;
    // A search is also a HANDLE but of another kind, which lets the table mix the two up.
    HANDLE search = FindFirstFileW(u"\\*", &data);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    char buffer[4];
    DWORD n = 7;
    // A handle of the wrong kind, or none, gives ERROR_INVALID_HANDLE, while a file handle without
    // the needed access gives ERROR_ACCESS_DENIED. GetFileSize returns no BOOL, so its row turns
    // INVALID_FILE_SIZE into FALSE to fit the loop. The calls capture by reference and run while
    // the three handles are still open.
    struct Case {
        const char* why;
        std::function<BOOL()> call;
        DWORD error;
    } cases[] = {
        {"write on a reader", [&] { return WriteFile(reader, "x", 1, &n, nullptr); }, ERROR_ACCESS_DENIED},
        {"cut a reader", [&] { return SetEndOfFile(reader); }, ERROR_ACCESS_DENIED},
        {"flush a reader", [&] { return FlushFileBuffers(reader); }, ERROR_ACCESS_DENIED},
        {"read a writer", [&] { return ReadFile(writer, buffer, 1, &n, nullptr); }, ERROR_ACCESS_DENIED},
        {"read a search", [&] { return ReadFile(search, buffer, 1, &n, nullptr); }, ERROR_INVALID_HANDLE},
        {"read no handle", [&] { return ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &n, nullptr); }, ERROR_INVALID_HANDLE},
        {"size of a search", [&] { return BOOL(GetFileSize(search, nullptr) != INVALID_FILE_SIZE); }, ERROR_INVALID_HANDLE},
        {"close a file as a search", [&] { return FindClose(reader); }, ERROR_INVALID_HANDLE},
        {"next of a file", [&] { return FindNextFileW(reader, &data); }, ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SetLastError(0);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Set again, because the failed calls above were given the same variable.
    n = 7;
    EXPECT_FALSE(ReadFile(writer, buffer, 1, &n, nullptr));
    EXPECT_EQ(n, 0u); // a failed read reports no bytes moved
    // The search takes FindClose, the files CloseHandle; the refused FindClose on reader above
    // left that file open, so it is still closed here.
    EXPECT_TRUE(FindClose(search));
    CloseHandle(reader);
    CloseHandle(writer);
}

TEST_F(Files, UnmountClosesWhatProgramsLeftOpen) {
    HANDLE h = openFile(u"\\left-open.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Done with h still open, as a program that never closes its files would leave it.
    ce::storage::unmount();
    DWORD n = 0;
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Unmounting has already ended the handle, so there is nothing left to close.
    EXPECT_FALSE(CloseHandle(h));
    // With no root mounted a path cannot be looked up at all, hence ERROR_NOT_READY and not a
    // missing file.
    EXPECT_EQ(openFile(u"\\left-open.txt", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);

    // The next mount finds the file free again.
    ASSERT_FALSE(ce::storage::mount(root()));
    // h was opened with share mode 0, so this open would fail if its claim had outlived the
    // unmount. OPEN_EXISTING also shows that the file itself is still there.
    HANDLE again = openFile(u"\\left-open.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

} // namespace
