/*
 * Gives file system calls a common start: fetch the mounted volume, lock it, then check the path
 * and resolve it from the volume's root folder. The first step that fails sets the error and the
 * rest are skipped. The lock lasts as long as the returned object.
 */
#include "storage/PathCall.h"

#include "storage/Storage.h"

#include <ce/files.h>

#include <string>

namespace ce::storage {

DWORD resolvePath(Volume& volume, LPCWSTR path, PathUse use, DevicePath& parsed, Resolved& resolved) {
    if (path == nullptr) return ERROR_INVALID_PARAMETER;
    ParsedPath checked = parseDevicePath(std::u16string_view(path), use);
    if (checked.error) return checked.error;
    parsed = std::move(checked.path);
    return resolve(volume.rootFd(), parsed, resolved);
}

VolumeCall beginVolumeCall() {
    VolumeCall call;
    call.volume = currentVolume();
    if (!call.volume) call.error = ERROR_NOT_READY;
    else call.lock = std::unique_lock(call.volume->mutex());
    return call;
}

PathCall beginPathCall(LPCWSTR path, PathUse use) {
    PathCall call;
    static_cast<VolumeCall&>(call) = beginVolumeCall();
    if (!call.error) call.error = resolvePath(*call.volume, path, use, call.path, call.resolved);
    return call;
}

DWORD attributesOf(const HostEntry& entry) {
    DWORD attributes = entry.kind == EntryKind::Folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Only the owner's write bit counts: mode 0444 shows as read-only, 0644 does not.
    if (!(entry.info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

} // namespace ce::storage
