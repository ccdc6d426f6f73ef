#pragma once

#include "storage/DevicePath.h"
#include "storage/HostFolder.h"
#include "storage/Volume.h"

#include <ce/errors.h>
#include <ce/types.h>

#include <memory>
#include <mutex>

namespace ce::storage {

// Sets the device's last error and answers the call's failure value.
template <class T>
T failWith(DWORD error, T result) {
    SetLastError(error);
    return result;
}

// Checks and resolves one device path on a volume whose mutex the caller holds. Returns 0 or the
// device's error code.
DWORD resolvePath(Volume& volume, LPCWSTR path, PathUse use, DevicePath& parsed, Resolved& resolved);

// The common start of a call on the file system: the mounted volume, locked for the rest of the call.
// `error` is the device's error code when a step failed (ERROR_NOT_READY when nothing is mounted).
struct VolumeCall {
    std::shared_ptr<Volume> volume;
    std::unique_lock<std::mutex> lock;
    DWORD error = 0;
};
VolumeCall beginVolumeCall();

// The same for a call that takes one device path, checked and resolved.
struct PathCall : VolumeCall {
    DevicePath path;
    Resolved resolved;
};
PathCall beginPathCall(LPCWSTR path, PathUse use);

// The attribute bits the device shows for a host entry.
DWORD attributesOf(const HostEntry& entry);

} // namespace ce::storage
