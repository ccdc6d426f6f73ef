/*
 * Opens and locks a device root, and closes the handles opened on it when the mount ends.
 * Volume::open takes the folder, the lock file, the lock and the registry in that order; a failure
 * at any step drops the half-built volume. Handles enter through trackHandle and leave through
 * forgetHandle until closeHandles shuts the set for good.
 */
#include "storage/Volume.h"

#include "core/HandleTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ce::storage {
namespace {

constexpr const char* LOCK_FILE_NAME = "device.lock";

std::string describeRoot(const std::filesystem::path& root) { return "device root " + root.string(); }

} // namespace

std::shared_ptr<Volume> Volume::open(const std::filesystem::path& hostRoot, std::string& error) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<Volume> volume(new Volume());
    volume->hostRoot_ = hostRoot;
    std::error_code ec;
    // A failure here shows up at the open below, which needs the folder to exist.
    std::filesystem::create_directories(hostRoot, ec);
    volume->root_ = Fd(::open(hostRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!volume->root_.valid()) {
        error = describeRoot(hostRoot) + " cannot be opened as a folder: " + std::strerror(errno);
        return nullptr;
    }
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, so the lock is not taken on
    // some other file.
    volume->lock_ = Fd(openat(volume->root_.get(), LOCK_FILE_NAME, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!volume->lock_.valid()) {
        error = describeRoot(hostRoot) + ": cannot create its lock file " + LOCK_FILE_NAME + ": " + std::strerror(errno);
        return nullptr;
    }
    // The lock belongs to this open of the lock file, so a second device is refused even inside one process.
    if (flock(volume->lock_.get(), LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? describeRoot(hostRoot) + " is in use by another device"
                                     : describeRoot(hostRoot) + ": cannot lock " + LOCK_FILE_NAME + ": " +
                                           std::strerror(errno);
        return nullptr;
    }
    // Loaded only once the lock is held, so another device that honours the lock is not rewriting
    // the registry meanwhile.
    volume->registry_ = Registry::load(volume->root_.get(), hostRoot, error);
    if (!volume->registry_) return nullptr;
    return volume;
}

Volume::~Volume() { closeHandles(); }

bool Volume::trackHandle(HANDLE handle) {
    std::lock_guard lock(handlesMutex_);
    if (handlesClosed_) return false;
    handles_.insert(handle);
    return true;
}

void Volume::forgetHandle(HANDLE handle) {
    std::lock_guard lock(handlesMutex_);
    handles_.erase(handle);
}

void Volume::closeHandles() {
    std::set<HANDLE> open;
    {
        std::lock_guard lock(handlesMutex_);
        // Handles are taken out under the mutex but closed outside it, so a close that leads back
        // to forgetHandle cannot deadlock. A second call finds the set empty.
        open.swap(handles_);
        handlesClosed_ = true;
    }
    for (HANDLE handle : open) core::HandleTable::instance().close(handle);
}

} // namespace ce::storage
