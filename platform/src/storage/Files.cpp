// Opening, reading and writing files: CreateFileW and the calls on its handles.
#include "core/HandleTable.h"
#include "storage/HostErrors.h"
#include "storage/OpenFile.h"
#include "storage/PathCall.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

using namespace ce::storage;

namespace {

// The access bits that CreateFileW keeps; other bits of the request are dropped before the sharing
// check and the open.
constexpr DWORD DATA_ACCESS = GENERIC_READ | GENERIC_WRITE;
// The furthest position the host's off_t can hold; SetFilePointer refuses to go beyond it.
constexpr std::uint64_t MAX_POSITION = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// Access with neither bit still needs a descriptor, for GetFileSize for example, so it opens
// read-only.
int openFlagsFor(DWORD access) {
    int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    // Non-blocking only guards the open against a pipe slipped in under the name; files ignore it.
    return mode | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
}

// The returned pointer keeps the file alive for the whole call, even if another thread closes the
// handle meanwhile. Callers answer an empty pointer with ERROR_INVALID_HANDLE.
std::shared_ptr<OpenFile> fileOf(HANDLE handle) { return ce::core::HandleTable::instance().lookupAs<OpenFile>(handle); }

// Opens the resolved entry as CreateFileW's disposition asks, checks the sharing of the file and cuts it
// when the disposition says so. Sets `existed`; returns 0 or the device's error code.
DWORD openHost(PathCall& call, DWORD access, DWORD share, DWORD disposition, Fd& fd, FileId& id,
               bool& existed) {
    const HostEntry& entry = call.resolved.entry;
    existed = entry.kind == EntryKind::File;
    if (existed && disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
    if (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) return ERROR_FILE_NOT_FOUND;
    // O_EXCL makes `existed` reliable: if the name has appeared since the lookup, the open fails
    // instead of taking over that file. CreateFileW depends on this when it removes a file after
    // an error.
    int flags = openFlagsFor(access) | (existed ? 0 : O_CREAT | O_EXCL);
    fd = Fd(openat(call.resolved.folder.get(), entry.hostName.c_str(), flags, 0666));
    if (!fd.valid()) return errorFromErrno(errno);
    struct stat info {};
    // Type and id are read from the opened descriptor and not from the earlier lookup, so they
    // describe the very file that will be used even if the name was swapped in between.
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ERROR_ACCESS_DENIED;
    id = FileId{info.st_dev, info.st_ino};
    if (!call.volume->sharing().admits(id, access, share)) return ERROR_SHARING_VIOLATION;
    // CREATE_ALWAYS may come with read access only, while ftruncate needs a writable descriptor.
    // In that case a second one is opened for writing and closed after the cut; with write access
    // a duplicate does.
    bool cut = existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    if (cut) {
        // The cut waits for the sharing check: a file another program holds open is never emptied.
        Fd writer = (access & GENERIC_WRITE)
                        ? Fd(fcntl(fd.get(), F_DUPFD_CLOEXEC, 0))
                        : Fd(openat(call.resolved.folder.get(), entry.hostName.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!writer.valid() || ftruncate(writer.get(), 0) != 0) return errorFromErrno(errno);
    }
    return 0;
}

} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD, HANDLE) {
    // The five dispositions are consecutive numbers from CREATE_NEW to TRUNCATE_EXISTING, so two
    // comparisons cover them.
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
        return failWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    if (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE))
        return failWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    PathCall call = beginPathCall(fileName, PathUse::Name);
    if (call.error) return failWith(call.error, INVALID_HANDLE_VALUE);
    const HostEntry& entry = call.resolved.entry;
    if (call.resolved.isRoot() || entry.kind == EntryKind::Folder || entry.kind == EntryKind::Refused)
        return failWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    // This comes after the folder check, so "\Dir\" is denied as a folder, and only a file or a
    // missing name with a backslash behind it ends here.
    if (call.path.trailingSeparator) return failWith(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);

    Fd fd;
    FileId id;
    bool existed = false;
    DWORD access = desiredAccess & DATA_ACCESS;
    // A valid `fd` with `existed` false means the host file was made by openHost, and the failure
    // came later. If the open itself failed, `fd` is not valid and nothing is removed.
    if (DWORD error = openHost(call, access, shareMode, creationDisposition, fd, id, existed)) {
        // A file this call created and then could not use is removed again.
        if (!existed && fd.valid()) unlinkat(call.resolved.folder.get(), entry.hostName.c_str(), 0);
        return failWith(error, INVALID_HANDLE_VALUE);
    }
    // The entry is added under the same hold of the volume's lock as the check in openHost. Were
    // the lock released in between, two opens that exclude each other could both pass.
    auto ticket = call.volume->sharing().add(id, access, shareMode);
    auto file = std::make_shared<OpenFile>(call.volume, std::move(fd), access, ticket);
    HANDLE handle = ce::core::HandleTable::instance().insert(file);
    file->setHandle(handle);
    // When the volume does not accept the handle, the file is closed again at once. The lock has
    // to be released before that, or the close would wait for a lock this thread holds.
    if (!call.volume->trackHandle(handle)) {
        call.lock.unlock();
        ce::core::HandleTable::instance().close(handle);
        return failWith(ERROR_NOT_READY, INVALID_HANDLE_VALUE);
    }
    // The last reference to the file may go before this call ends, and closing it takes the volume's lock.
    call.lock.unlock();
    bool reportsExisting = existed && (creationDisposition == OPEN_ALWAYS || creationDisposition == CREATE_ALWAYS);
    // The last error is set on success too. CREATE_ALWAYS on an existing file returns a valid
    // handle with ERROR_ALREADY_EXISTS, while OPEN_EXISTING leaves 0.
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Reads with pread at the position kept in the OpenFile, so the descriptor's own offset plays no
// part. The file's mutex is held over the whole transfer, so two threads reading through one
// handle get successive ranges and not the same one.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
    // The count is cleared before any check, so a call refused below does not leave an old number
    // with the caller.
    if (bytesRead) *bytesRead = 0;
    auto file = fileOf(handle);
    if (!file) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (buffer == nullptr && bytesToRead > 0) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (!file->mayRead()) return failWith(ERROR_ACCESS_DENIED, FALSE);
    std::lock_guard lock(file->mutex());
    auto* out = static_cast<char*>(buffer);
    DWORD done = 0;
    // Reading at or past the end is no error: the count says how much there was.
    while (done < bytesToRead) {
        ssize_t n = pread(file->fd(), out + done, bytesToRead - done, static_cast<off_t>(file->position));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failWith(errno == EIO ? ERROR_READ_FAULT : errorFromErrno(errno), FALSE);
        if (n == 0) break;
        done += static_cast<DWORD>(n);
        file->position += static_cast<std::uint64_t>(n);
    }
    if (bytesRead) *bytesRead = done;
    return TRUE;
}

// Works like ReadFile, with pwrite at the shared position. Unlike there, a failure partway reports
// its progress: if 60 of 100 bytes are written and the disk is then full, the call fails with a
// count of 60 and the position has moved on by 60.
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED) {
    if (bytesWritten) *bytesWritten = 0;
    auto file = fileOf(handle);
    if (!file) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (buffer == nullptr && bytesToWrite > 0) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (!file->mayWrite()) return failWith(ERROR_ACCESS_DENIED, FALSE);
    std::lock_guard lock(file->mutex());
    const auto* in = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        ssize_t n = pwrite(file->fd(), in + done, bytesToWrite - done, static_cast<off_t>(file->position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (bytesWritten) *bytesWritten = done;
            // A result of 0 sets no errno, so it is tested first and counts as a full disk.
            return failWith(n == 0 || errno == ENOSPC ? ERROR_DISK_FULL
                            : errno == EIO            ? ERROR_WRITE_FAULT
                                                      : errorFromErrno(errno),
                            FALSE);
        }
        done += static_cast<DWORD>(n);
        file->position += static_cast<std::uint64_t>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    return TRUE;
}

// Turns the three kinds of move into one absolute position and stores it only when every check has
// passed, so a failed call leaves the position as it was. The low part goes through an unsigned
// type so that its sign does not spill into the high half: high -1 with low -10 is the distance
// -10.
DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
    auto file = fileOf(handle);
    if (!file) return failWith(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
    if (moveMethod > FILE_END) return failWith(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    // With a high part the distance is one signed 64-bit number; without, the low part alone, signed.
    std::int64_t move = distanceHigh ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                                                 static_cast<std::uint32_t>(distance))
                                     : static_cast<std::int64_t>(distance);
    std::lock_guard lock(file->mutex());
    // FILE_BEGIN keeps this 0; the other two methods replace it.
    std::int64_t base = 0;
    if (moveMethod == FILE_CURRENT) base = static_cast<std::int64_t>(file->position);
    if (moveMethod == FILE_END) {
        struct stat info {};
        if (fstat(file->fd(), &info) != 0) return failWith(errorFromErrno(errno), INVALID_SET_FILE_POINTER);
        base = info.st_size;
    }
    // -(move + 1) stays in range for the most negative distance.
    if (move < 0 && static_cast<std::uint64_t>(-(move + 1)) >= static_cast<std::uint64_t>(base))
        return failWith(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
    // Subtracting from the limit avoids the overflow that base + move could cause.
    if (move > 0 && static_cast<std::uint64_t>(move) > MAX_POSITION - static_cast<std::uint64_t>(base))
        return failWith(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    // The checks leave a sum from 0 to MAX_POSITION. From base 10 a move of -10 compares 9 >= 10,
    // passes and gives 0; from base 9 it compares 9 >= 9 and is refused.
    auto target = static_cast<std::uint64_t>(base + move);
    // Without a high part only 32 bits can be returned, and 0xFFFFFFFF means failure, so
    // 0xFFFFFFFE is the last position that can be reported.
    if (!distanceHigh && target > 0xFFFFFFFEu) return failWith(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    // A position past the end is accepted and does not change the file's size by itself.
    file->position = target;
    if (distanceHigh) *distanceHigh = static_cast<LONG>(target >> 32);
    auto low = static_cast<DWORD>(target & 0xFFFFFFFFu);
    // A low part that equals the failure value is told apart from a failure by a last error of 0.
    if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);
    return low;
}

// Makes the current position the file's size. A position before the end cuts the file, one behind
// it extends the file with zero bytes, and the position itself stays.
BOOL SetEndOfFile(HANDLE handle) {
    auto file = fileOf(handle);
    if (!file) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (!file->mayWrite()) return failWith(ERROR_ACCESS_DENIED, FALSE);
    std::lock_guard lock(file->mutex());
    if (ftruncate(file->fd(), static_cast<off_t>(file->position)) != 0) return failWith(errorFromErrno(errno), FALSE);
    return TRUE;
}

// Takes no file lock, since fsync does not use the shared position.
BOOL FlushFileBuffers(HANDLE handle) {
    auto file = fileOf(handle);
    if (!file) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (!file->mayWrite()) return failWith(ERROR_ACCESS_DENIED, FALSE);
    if (fsync(file->fd()) != 0) return failWith(errno == EIO ? ERROR_WRITE_FAULT : errorFromErrno(errno), FALSE);
    return TRUE;
}

// A size of 0x100000005 gives 1 in the high part and returns 5. A caller that passes no high
// pointer gets the low part alone, without an error.
DWORD GetFileSize(HANDLE handle, LPDWORD fileSizeHigh) {
    auto file = fileOf(handle);
    if (!file) return failWith(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
    struct stat info {};
    if (fstat(file->fd(), &info) != 0) return failWith(errorFromErrno(errno), INVALID_FILE_SIZE);
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    auto low = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // A size whose low part is 0xFFFFFFFF looks like a failure; the cleared last error tells the
    // two apart.
    if (low == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
    return low;
}
