#pragma once

#include "storage/DevicePath.h"

#include <ce/types.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace ce::storage {

// An owned host file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();

private:
    int fd_ = -1;
};

// What a host entry is to the device. Symbolic links, sockets, pipes and the device's own bookkeeping
// files are Refused: they take up their name but the device never opens, lists or follows them.
enum class EntryKind { Missing, File, Folder, Refused };

struct HostEntry {
    std::string hostName;      // the name on the host, UTF-8
    std::u16string deviceName; // the same name as the device shows it
    EntryKind kind = EntryKind::Missing;
    struct stat info {};
};

// Host files of the device root that belong to the device itself (registry, lock) and never to its programs.
bool isReservedRootName(std::u16string_view deviceName);

// The entries of an open host folder that the device can see, in the order the device lists them:
// without regard to case, then by host name. Names that are not valid UTF-8 or that the device refuses
// are left out.
std::vector<HostEntry> listFolder(int folderFd, bool isRoot);

// Finds the host entry for one device name in an open folder: the exact spelling first, else the first
// entry equal without regard to case (in host name order), else a Missing entry spelled as written.
// Returns 0, or the error for a name the host cannot store.
DWORD lookup(int folderFd, const std::u16string& name, bool isRoot, HostEntry& out);

// A device path resolved against the device root: the open folder that holds the last component and the
// component's host entry (kind Missing with the name as written when nothing by that name exists yet).
// The root itself resolves to the root folder with an empty host name.
struct Resolved {
    Fd folder;
    HostEntry entry;
    std::string writtenName; // the last component as the caller wrote it, UTF-8 (empty for the root)
    bool isRoot() const { return entry.hostName.empty(); }
};

// Walks the path from the device root one folder at a time, matching names without regard to case (an
// exact match wins) and never following a link. A missing or unusable folder on the way gives
// ERROR_PATH_NOT_FOUND; a name that cannot be stored on the host gives ERROR_INVALID_NAME or
// ERROR_FILENAME_EXCED_RANGE. Returns 0 on success.
DWORD resolve(int rootFd, const DevicePath& path, Resolved& out);

// Opens a folder entry found by resolve() or listFolder(), without following links.
Fd openFolder(int parentFd, const std::string& hostName);

} // namespace ce::storage
