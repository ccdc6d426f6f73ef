#pragma once

#include "storage/HostFolder.h"
#include "storage/Registry.h"
#include "storage/SharingTable.h"

#include <ce/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace ce::storage {

// One mounted device root: the open root folder, the lock that keeps other devices off it, the table of
// open files, the registry and the handles this mount handed out. Everything a mount owns ends with it.
class Volume {
public:
    // Opens (creating it when missing) and locks a device root and loads its registry; nothing, with
    // `error` set to one line naming the root or the registry file and the fault, when that fails.
    static std::shared_ptr<Volume> open(const std::filesystem::path& hostRoot, std::string& error);
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    const std::filesystem::path& hostRoot() const { return hostRoot_; }
    int rootFd() const { return root_.get(); }

    // Guards the name space and the tables below: one file-system operation at a time.
    std::mutex& mutex() { return mutex_; }
    SharingTable& sharing() { return sharing_; }
    Registry& registry() { return *registry_; }

    // Handles of files and searches opened on this mount, closed when it is unmounted. A handle opened
    // while the mount goes away is not taken (false); the caller closes it and fails.
    [[nodiscard]] bool trackHandle(HANDLE handle);
    void forgetHandle(HANDLE handle);
    void closeHandles();

private:
    Volume() = default;

    std::filesystem::path hostRoot_;
    Fd root_;
    Fd lock_;
    std::mutex mutex_;
    SharingTable sharing_;
    std::unique_ptr<Registry> registry_;
    std::mutex handlesMutex_;
    std::set<HANDLE> handles_;
    bool handlesClosed_ = false;
};

} // namespace ce::storage
