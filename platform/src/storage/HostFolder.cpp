/*
 * Finds host files for device names, ignoring case, and lists folders for searches. A path is
 * walked from a duplicate of the root's descriptor: lookup picks the host name for one component,
 * openFolder opens it relative to its parent, and the next step starts there. The last component
 * is looked up but not opened, so a missing one is still a result. Symbolic links are not
 * followed, and whatever is neither a regular file nor a folder counts as Refused.
 */
#include "storage/HostFolder.h"

#include "storage/CaseFold.h"
#include "storage/TextCodec.h"

#include <ce/errors.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace ce::storage {
namespace {

// Names in the root that device programs can neither list nor open. They are compared with case
// folded, so "REGISTRY.JSON" is held back as well.
constexpr std::array<std::u16string_view, 3> RESERVED_ROOT_NAMES = {u"registry.json", u"registry.json.tmp",
                                                                    u"device.lock"};
// MAX_COMPONENT counts UTF-16 units, this counts UTF-8 bytes. A name of 100 units that take three
// bytes each passes the parser but needs 300 bytes and is refused by lookup.
constexpr std::size_t MAX_HOST_NAME = 255; // bytes of one host name

// Sends a host name through the parser used for callers' paths, so a listing shows no name that a
// program could not pass back. A host name holding ':' or '*' fails, and "a\b" splits into two
// components.
bool deviceMayUse(std::u16string_view name) {
    ParsedPath parsed = parseDevicePath(std::u16string(u"\\") + std::u16string(name), PathUse::Name);
    return parsed.error == 0 && parsed.path.components.size() == 1;
}

// The status comes from a call that does not follow links, so a symbolic link arrives as itself
// and is Refused.
EntryKind kindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return EntryKind::File;
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    return EntryKind::Refused;
}

// Fills the entry's kind and status from the host; false when the host has no such name.
bool probe(int folderFd, HostEntry& entry, bool isRoot) {
    if (fstatat(folderFd, entry.hostName.c_str(), &entry.info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    entry.kind = (isRoot && isReservedRootName(entry.deviceName)) ? EntryKind::Refused : kindOf(entry.info);
    return true;
}

// Opens a folder's listing on a descriptor of its own: a duplicate would share the read position of the
// folder's descriptor with every other listing of it.
DIR* openListing(int folderFd) {
    int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) ::close(fd);
    return dir;
}

} // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    // Without this test, assigning an Fd to itself would close the descriptor and then keep its
    // number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

// Gives the descriptor up to the caller; the -1 left behind keeps the destructor from closing it.
int Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

bool isReservedRootName(std::u16string_view deviceName) {
    return std::any_of(RESERVED_ROOT_NAMES.begin(), RESERVED_ROOT_NAMES.end(),
                       [&](std::u16string_view reserved) { return equalFolded(reserved, deviceName); });
}

std::vector<HostEntry> listFolder(int folderFd, bool isRoot) {
    std::vector<HostEntry> entries;
    DIR* dir = openListing(folderFd);
    // A folder that cannot be opened looks the same as an empty one.
    if (dir == nullptr) return entries;
    // Each entry's folded name, computed once for the sort.
    std::vector<std::pair<std::u16string, HostEntry>> keyed;
    while (struct dirent* d = readdir(dir)) {
        std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        auto deviceName = toUtf16(name);
        if (!deviceName || !deviceMayUse(*deviceName)) continue;
        if (isRoot && isReservedRootName(*deviceName)) continue;
        HostEntry entry{std::string(name), std::move(*deviceName), EntryKind::Missing, {}};
        // An entry deleted between readdir and probe is dropped without an error.
        if (!probe(folderFd, entry, isRoot) || entry.kind == EntryKind::Refused) continue;
        std::u16string folded = fold(entry.deviceName);
        keyed.emplace_back(std::move(folded), std::move(entry));
    }
    closedir(dir);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // The host name settles ties, so "A.txt" comes before "a.txt" whatever order the host
        // returns them in.
        return a.first != b.first ? a.first < b.first : a.second.hostName < b.second.hostName;
    });
    entries.reserve(keyed.size());
    for (auto& [folded, entry] : keyed) entries.push_back(std::move(entry));
    return entries;
}

Fd openFolder(int parentFd, const std::string& hostName) {
    return Fd(openat(parentFd, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Tries the exact spelling first and scans the folder for a case-folded match only if that fails.
// Finding nothing is no error: it returns 0 with kind Missing and the name as written, which is
// what a caller creating the file needs. If the host has both "Data" and "data", asking for "data"
// finds that one, and "DATA" finds "Data", the first in byte order.
DWORD lookup(int folderFd, const std::u16string& name, bool isRoot, HostEntry& out) {
    auto hostName = toUtf8(name);
    if (!hostName) return ERROR_INVALID_NAME;
    if (hostName->size() > MAX_HOST_NAME) return ERROR_FILENAME_EXCED_RANGE;
    out = HostEntry{*hostName, name, EntryKind::Missing, {}};
    if (probe(folderFd, out, isRoot)) return 0;
    // A reserved name is refused even while no such file exists; as Missing it could be created.
    if (isRoot && isReservedRootName(name)) {
        out.kind = EntryKind::Refused;
        return 0;
    }
    DIR* dir = openListing(folderFd);
    if (dir == nullptr) return 0;
    std::u16string wanted = fold(name);
    std::vector<std::string> matches;
    while (struct dirent* d = readdir(dir)) {
        auto deviceName = toUtf16(d->d_name);
        if (deviceName && fold(*deviceName) == wanted) matches.emplace_back(d->d_name);
    }
    closedir(dir);
    if (matches.empty()) return 0;
    std::sort(matches.begin(), matches.end());
    out.hostName = matches.front();
    // The name was converted successfully during the scan, so the result holds a value.
    out.deviceName = *toUtf16(out.hostName);
    if (!probe(folderFd, out, isRoot)) out.kind = EntryKind::Missing;
    return 0;
}

DWORD resolve(int rootFd, const DevicePath& path, Resolved& out) {
    // The walk closes each folder as it leaves it, so it starts on a duplicate and the volume's
    // own descriptor stays open.
    Fd folder(fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    if (!folder.valid()) return ERROR_TOO_MANY_OPEN_FILES;
    const auto& parts = path.components;
    if (parts.empty()) {
        out.folder = std::move(folder);
        out.entry = HostEntry{};
        out.entry.kind = EntryKind::Folder;
        fstat(rootFd, &out.entry.info);
        return 0;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        HostEntry step;
        // Only the first component lies in the root, where the reserved names apply.
        if (DWORD error = lookup(folder.get(), parts[i], i == 0, step)) return error;
        // A missing folder on the way is a bad path, while a missing last name is left for the
        // caller to judge.
        if (step.kind != EntryKind::Folder) return ERROR_PATH_NOT_FOUND;
        Fd next = openFolder(folder.get(), step.hostName);
        if (!next.valid()) return errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES : ERROR_PATH_NOT_FOUND;
        // The child is already open when this assignment closes its parent.
        folder = std::move(next);
    }
    HostEntry last;
    if (DWORD error = lookup(folder.get(), parts.back(), parts.size() == 1, last)) return error;
    out.folder = std::move(folder);
    // Lookup has already converted this same text without failure. The caller's spelling is kept
    // beside the host's, and MoveFileW needs it to change only the case of a name.
    out.writtenName = *toUtf8(parts.back());
    out.entry = std::move(last);
    return 0;
}

} // namespace ce::storage
