#pragma once

#include "storage/HostFolder.h"
#include "storage/RegistryTree.h"

#include <ce/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ce::storage {

// The registry of one mounted device root: the key tree, the key handles handed out, and the registry
// file, which is rewritten after every change before the call returns, so a crash loses nothing. Each
// operation answers the device's error code, as the registry calls do.
class Registry {
public:
    // Loads "registry.json" from the root folder (an empty registry when there is none). Nothing, with
    // `error` naming the file and the fault, when the file cannot be read or is damaged; it is then left
    // untouched.
    static std::unique_ptr<Registry> load(int rootFd, const std::filesystem::path& hostRoot, std::string& error);

    LONG createKey(HKEY parent, std::u16string_view subKey, HKEY& result, DWORD& disposition);
    LONG openKey(HKEY parent, std::u16string_view subKey, HKEY& result);
    LONG closeKey(HKEY key);
    LONG queryValue(HKEY key, std::u16string_view name, DWORD* type, BYTE* data, DWORD* dataSize);
    LONG setValue(HKEY key, std::u16string_view name, DWORD type, const BYTE* data, DWORD dataSize);
    LONG deleteValue(HKEY key, std::u16string_view name);
    LONG deleteKey(HKEY parent, std::u16string_view subKey);

private:
    using Undo = std::function<void()>;

    Registry(int rootFd, std::filesystem::path filePath) : rootFd_(rootFd), filePath_(std::move(filePath)) {}
    // The live key a handle names; ERROR_INVALID_HANDLE or ERROR_KEY_DELETED when there is none.
    LONG keyOf(HKEY handle, std::shared_ptr<RegistryKey>& key) const;
    HKEY newHandle(std::shared_ptr<RegistryKey> key);
    // Writes the changed tree to the file; when that fails the change is undone and the call fails.
    LONG commit(const Undo& undo);

    int rootFd_;
    std::filesystem::path filePath_;
    std::mutex mutex_;
    RegistryRoots roots_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<RegistryKey>> handles_;
    std::uintptr_t nextHandle_ = 0x100;
};

} // namespace ce::storage
