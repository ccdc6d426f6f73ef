// Folders and whole files by name: create and remove folders, delete, copy and move files, attributes.
#include "storage/HostErrors.h"
#include "storage/PathCall.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

using namespace ce::storage;

namespace {

// Device and inode number name the file itself, so two spellings or two hard links of one file
// give equal ids. The sharing table is asked by this id and not by name.
FileId idOf(const HostEntry& entry) { return FileId{entry.info.st_dev, entry.info.st_ino}; }

// Both paths of a copy or a move, resolved under one lock of the volume.
struct TwoPathCall : VolumeCall {
    DevicePath fromPath, toPath;
    Resolved from, to;
};

TwoPathCall beginTwoPathCall(LPCWSTR from, LPCWSTR to) {
    TwoPathCall call;
    static_cast<VolumeCall&>(call) = beginVolumeCall();
    // Each step runs only if those before it succeeded, so when both paths are bad the caller gets
    // the error of the source.
    if (!call.error) call.error = resolvePath(*call.volume, from, PathUse::Name, call.fromPath, call.from);
    if (!call.error) call.error = resolvePath(*call.volume, to, PathUse::Name, call.toPath, call.to);
    return call;
}

// Copies the bytes and the last-write time of one open file into another.
DWORD copyContents(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errorFromErrno(errno);
        if (n == 0) break;
        // A write may take fewer bytes than it was offered, so the rest of the block is offered
        // again. Of 65536 bytes with 40000 taken, the next write starts at buffer + 40000 and asks
        // for 25536.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return w == 0 ? ERROR_DISK_FULL : errorFromErrno(errno);
            done += w;
        }
    }
    // The times are set after the last write, because each write would stamp the target with the
    // present time again. Neither call's failure fails the copy.
    struct stat info {};
    if (fstat(from, &info) == 0) {
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        futimens(to, times);
    }
    return 0;
}

} // namespace

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
    PathCall call = beginPathCall(pathName, PathUse::Name);
    if (call.error) return failWith(call.error, FALSE);
    // The root resolves as a Folder, so creating "\" reports ERROR_ALREADY_EXISTS.
    // ERROR_ACCESS_DENIED is kept for names the device may not use.
    if (call.resolved.isRoot() || call.resolved.entry.kind != EntryKind::Missing)
        return failWith(call.resolved.entry.kind == EntryKind::Refused ? ERROR_ACCESS_DENIED : ERROR_ALREADY_EXISTS, FALSE);
    // The host checks for the name once more: if it has appeared since the lookup, mkdirat fails
    // with EEXIST, which also becomes ERROR_ALREADY_EXISTS.
    if (mkdirat(call.resolved.folder.get(), call.resolved.entry.hostName.c_str(), 0777) != 0)
        return failWith(errorFromErrno(errno), FALSE);
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
    PathCall call = beginPathCall(pathName, PathUse::Name);
    if (call.error) return failWith(call.error, FALSE);
    // The root would pass as an ordinary Folder here, so it is turned into Refused before the
    // choice.
    switch (call.resolved.isRoot() ? EntryKind::Refused : call.resolved.entry.kind) {
    case EntryKind::Missing: return failWith(ERROR_FILE_NOT_FOUND, FALSE);
    case EntryKind::File: return failWith(ERROR_DIRECTORY, FALSE);
    case EntryKind::Refused: return failWith(ERROR_ACCESS_DENIED, FALSE);
    case EntryKind::Folder: break;
    }
    // A host may report a filled folder as EEXIST or as ENOTEMPTY. The general mapping would turn
    // the first into ERROR_ALREADY_EXISTS, so it is caught here. Entries that listFolder leaves
    // out still count, so a folder that looks empty to a program can fail as not empty.
    if (unlinkat(call.resolved.folder.get(), call.resolved.entry.hostName.c_str(), AT_REMOVEDIR) != 0)
        return failWith(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : errorFromErrno(errno), FALSE);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    PathCall call = beginPathCall(fileName, PathUse::Name);
    if (call.error) return failWith(call.error, FALSE);
    const HostEntry& entry = call.resolved.entry;
    if (call.resolved.isRoot() || entry.kind == EntryKind::Folder || entry.kind == EntryKind::Refused)
        return failWith(ERROR_ACCESS_DENIED, FALSE);
    if (entry.kind == EntryKind::Missing) return failWith(ERROR_FILE_NOT_FOUND, FALSE);
    // Only a File gets this far, and "\a.txt\" names a file as if it were a folder.
    if (call.path.trailingSeparator) return failWith(ERROR_INVALID_NAME, FALSE);
    // The device deletes no file that a program holds open.
    if (call.volume->sharing().isOpen(idOf(entry))) return failWith(ERROR_SHARING_VIOLATION, FALSE);
    if (unlinkat(call.resolved.folder.get(), entry.hostName.c_str(), 0) != 0) return failWith(errorFromErrno(errno), FALSE);
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    PathCall call = beginPathCall(fileName, PathUse::Name);
    if (call.error) return failWith(call.error, INVALID_FILE_ATTRIBUTES);
    const HostEntry& entry = call.resolved.entry;
    if (entry.kind == EntryKind::Missing) return failWith(ERROR_FILE_NOT_FOUND, INVALID_FILE_ATTRIBUTES);
    if (entry.kind == EntryKind::Refused) return failWith(ERROR_ACCESS_DENIED, INVALID_FILE_ATTRIBUTES);
    // "\Dir\" is a valid way to name a folder, so the backslash is refused for a File only.
    if (entry.kind == EntryKind::File && call.path.trailingSeparator) return failWith(ERROR_INVALID_NAME, INVALID_FILE_ATTRIBUTES);
    return attributesOf(entry);
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
    TwoPathCall call = beginTwoPathCall(existingFileName, newFileName);
    if (call.error) return failWith(call.error, FALSE);
    const HostEntry& from = call.from.entry;
    const HostEntry& to = call.to.entry;
    if (from.kind == EntryKind::Missing) return failWith(ERROR_FILE_NOT_FOUND, FALSE);
    if (call.from.isRoot() || from.kind != EntryKind::File) return failWith(ERROR_ACCESS_DENIED, FALSE);
    if (call.to.isRoot() || to.kind == EntryKind::Folder || to.kind == EntryKind::Refused || call.toPath.trailingSeparator)
        return failWith(ERROR_ACCESS_DENIED, FALSE);
    // A File is the one kind of existing target left after the checks above; otherwise the name is
    // Missing and the copy creates it.
    bool replaces = to.kind == EntryKind::File;
    if (replaces && failIfExists) return failWith(ERROR_FILE_EXISTS, FALSE);
    // The copy reads the source as a reader sharing reads would, and writes the target as an exclusive writer.
    auto& sharing = call.volume->sharing();
    if (!sharing.admits(idOf(from), GENERIC_READ, FILE_SHARE_READ)) return failWith(ERROR_SHARING_VIOLATION, FALSE);
    // Copying a file onto itself has to stop here, since opening the target with O_TRUNC would
    // empty the source before its first byte is read.
    if (replaces && (idOf(to) == idOf(from) || !sharing.admits(idOf(to), GENERIC_WRITE, 0)))
        return failWith(ERROR_SHARING_VIOLATION, FALSE);

    Fd source(openat(call.from.folder.get(), from.hostName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!source.valid()) return failWith(errorFromErrno(errno), FALSE);
    // For a new target O_EXCL makes the open fail if the name has appeared since the lookup. A
    // file that did not exist before is therefore this call's own, and it may be removed when the
    // copy fails.
    int targetFlags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (replaces ? O_TRUNC : O_CREAT | O_EXCL);
    Fd target(openat(call.to.folder.get(), to.hostName.c_str(), targetFlags, 0666));
    if (!target.valid()) return failWith(errorFromErrno(errno), FALSE);
    if (DWORD error = copyContents(source.get(), target.get())) {
        // A new file that could not be filled is not left behind half written.
        if (!replaces) unlinkat(call.to.folder.get(), to.hostName.c_str(), 0);
        return failWith(error, FALSE);
    }
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
    TwoPathCall call = beginTwoPathCall(existingFileName, newFileName);
    if (call.error) return failWith(call.error, FALSE);
    const HostEntry& from = call.from.entry;
    const HostEntry& to = call.to.entry;
    if (from.kind == EntryKind::Missing) return failWith(ERROR_FILE_NOT_FOUND, FALSE);
    if (call.from.isRoot() || from.kind == EntryKind::Refused || call.to.isRoot() || to.kind == EntryKind::Refused)
        return failWith(ERROR_ACCESS_DENIED, FALSE);
    // A new spelling of the same name renames in place; any other existing target is refused.
    bool sameEntry = to.kind != EntryKind::Missing && idOf(to) == idOf(from) && to.hostName == from.hostName;
    if (to.kind != EntryKind::Missing && !sameEntry) return failWith(ERROR_ALREADY_EXISTS, FALSE);
    if (from.kind == EntryKind::File && call.volume->sharing().isOpen(idOf(from)))
        return failWith(ERROR_SHARING_VIOLATION, FALSE);
    // Lookup gives both paths the host's spelling, so the spelling the caller asked for is found
    // only in writtenName. With "a.txt" on the host, moving "\a.txt" to "\A.TXT" finds hostName
    // "a.txt" on both sides and renames to "A.TXT".
    const std::string& newName = sameEntry ? call.to.writtenName : to.hostName;
    // Nothing would change, and with RENAME_NOREPLACE the host would report the name itself as an
    // existing target.
    if (sameEntry && newName == from.hostName) return TRUE;
    // RENAME_NOREPLACE lets the host refuse a target that has appeared since the lookup instead of
    // overwriting it. Moving a folder into one of its own subfolders fails with EINVAL, which is
    // reported as ERROR_ACCESS_DENIED and not as a bad parameter.
    if (renameat2(call.from.folder.get(), from.hostName.c_str(), call.to.folder.get(), newName.c_str(), RENAME_NOREPLACE) != 0)
        return failWith(errno == EINVAL ? ERROR_ACCESS_DENIED : errorFromErrno(errno), FALSE);
    return TRUE;
}
