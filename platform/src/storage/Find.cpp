// The search for files: FindFirstFileW, FindNextFileW, FindClose.
#include "core/HandleTable.h"
#include "storage/CaseFold.h"
#include "storage/PathCall.h"
#include "storage/Storage.h"
#include "storage/Wildcard.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <algorithm>
#include <vector>

using namespace ce::storage;

namespace {

// 100-nanosecond ticks between 1601-01-01, where device file times start, and 1970-01-01.
constexpr std::uint64_t EPOCH_DIFFERENCE_TICKS = 116444736000000000ull;

// Counts in 100-nanosecond ticks and splits the sum into two 32-bit halves. One second and 500
// nanoseconds after 1970 add 10000000 + 5 ticks to the epoch difference. Times before 1970 have
// negative seconds and become 0.
FILETIME toFileTime(const struct timespec& t) {
    std::uint64_t ticks = t.tv_sec < 0 ? 0
                                       : EPOCH_DIFFERENCE_TICKS + static_cast<std::uint64_t>(t.tv_sec) * 10000000u +
                                             static_cast<std::uint64_t>(t.tv_nsec) / 100u;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

WIN32_FIND_DATAW findDataOf(const HostEntry& entry) {
    WIN32_FIND_DATAW data{};
    data.dwFileAttributes = attributesOf(entry);
    // The host keeps no creation time that every file system offers, so the last write stands in for it.
    data.ftCreationTime = toFileTime(entry.info.st_mtim);
    data.ftLastAccessTime = toFileTime(entry.info.st_atim);
    data.ftLastWriteTime = toFileTime(entry.info.st_mtim);
    // A folder reports size 0, not the size the host keeps for its directory.
    auto size = entry.kind == EntryKind::File ? static_cast<std::uint64_t>(entry.info.st_size) : 0;
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // No terminator is copied: `data` starts zeroed, and names from listFolder have at most
    // MAX_COMPONENT units, which leaves a zero behind the name.
    std::copy(entry.deviceName.begin(), entry.deviceName.end(), data.cFileName);
    return data;
}

// The results of one search, taken when it starts and handed out one by one.
class FileSearch : public ce::core::KernelObject {
public:
    FileSearch(std::shared_ptr<Volume> volume, std::vector<WIN32_FIND_DATAW> results)
        : volume_(std::move(volume)), results_(std::move(results)) {}
    // Runs when the last reference goes, which may be after FindClose if another thread is still
    // inside FindNextFileW. The shared pointer keeps the volume alive until then.
    ~FileSearch() override { volume_->forgetHandle(handle_); }
    void setHandle(HANDLE handle) { handle_ = handle; }
    // Hands out a copy and moves on under the mutex, so two threads sharing a search get different
    // entries. At the end it returns false and leaves `data` untouched.
    bool next(WIN32_FIND_DATAW& data) {
        std::lock_guard lock(mutex_);
        if (next_ == results_.size()) return false;
        data = results_[next_++];
        return true;
    }

private:
    std::shared_ptr<Volume> volume_;
    std::vector<WIN32_FIND_DATAW> results_;
    std::size_t next_ = 0;
    HANDLE handle_ = nullptr;
    std::mutex mutex_;
};

std::shared_ptr<FileSearch> searchOf(HANDLE handle) {
    return ce::core::HandleTable::instance().lookupAs<FileSearch>(handle);
}

// Lists the entries of the searched folder that match the pattern. Returns 0 or the device's error code.
DWORD collect(PathCall& call, std::vector<WIN32_FIND_DATAW>& results) {
    const auto& parts = call.path.components;
    // Both "\" and "\Dir\" lack a last name to search for.
    if (parts.empty() || call.path.trailingSeparator) return ERROR_FILE_NOT_FOUND;
    const std::u16string& pattern = parts.back();
    // All names but the last lead to the searched folder: "\A\B\*.lay" searches {"A", "B"} for
    // "*.lay", and "\*.lay" has an empty list, which is the root.
    DevicePath folderPath{{parts.begin(), parts.end() - 1}, false};
    Resolved folder;
    if (DWORD error = resolve(call.volume->rootFd(), folderPath, folder)) return error;
    if (folder.entry.kind != EntryKind::Folder) return ERROR_PATH_NOT_FOUND;
    // The root's descriptor belongs to the volume and is only borrowed, so it is not put into an
    // Fd, which would close it on return. Another folder's descriptor is owned here and has to
    // outlive the listing.
    Fd opened = folder.isRoot() ? Fd() : openFolder(folder.folder.get(), folder.entry.hostName);
    int fd = folder.isRoot() ? call.volume->rootFd() : opened.get();
    if (fd < 0) return ERROR_PATH_NOT_FOUND;
    bool literal = !hasWildcards(pattern);
    for (const HostEntry& entry : listFolder(fd, folderPath.components.empty())) {
        bool matches = literal ? equalFolded(pattern, entry.deviceName) : matchesPattern(pattern, entry.deviceName);
        if (!matches) continue;
        results.push_back(findDataOf(entry));
        // A name without wildcards names one entry, however many host spellings it has.
        if (literal) break;
    }
    return results.empty() ? ERROR_FILE_NOT_FOUND : 0;
}

} // namespace

// Collects all matches at once while the volume is locked, so files created or deleted later do
// not change what FindNextFileW returns.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
    if (findData == nullptr) return failWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    PathCall call = beginPathCall(fileName, PathUse::Pattern);
    if (call.error) return failWith(call.error, INVALID_HANDLE_VALUE);
    std::vector<WIN32_FIND_DATAW> results;
    if (DWORD error = collect(call, results)) return failWith(error, INVALID_HANDLE_VALUE);
    auto search = std::make_shared<FileSearch>(call.volume, std::move(results));
    // This cannot come up empty, because collect reports an error when nothing matched. It uses up
    // the first result, so FindNextFileW goes on with the second.
    search->next(*findData);
    HANDLE handle = ce::core::HandleTable::instance().insert(search);
    search->setHandle(handle);
    // If the volume does not accept the handle, the lock is released before the close, because
    // destroying the search calls back into the volume.
    if (!call.volume->trackHandle(handle)) {
        call.lock.unlock();
        ce::core::HandleTable::instance().close(handle);
        return failWith(ERROR_NOT_READY, INVALID_HANDLE_VALUE);
    }
    return handle;
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData) {
    auto search = searchOf(find);
    if (!search) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (findData == nullptr) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // The end of the results is reported as a failure with a code of its own, so that a caller's
    // loop can tell it from a real error.
    if (!search->next(*findData)) return failWith(ERROR_NO_MORE_FILES, FALSE);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // Looking the handle up as a search first keeps this call from closing a handle of another
    // kind.
    if (!searchOf(find)) return failWith(ERROR_INVALID_HANDLE, FALSE);
    ce::core::HandleTable::instance().close(find);
    return TRUE;
}
