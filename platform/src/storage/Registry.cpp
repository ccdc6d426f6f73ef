/*
 * Keeps the key tree in memory as the working copy and writes the whole of it to the registry file
 * after a change. The operations on a loaded registry take mutex_, turn the handle into a key
 * through keyOf and find names by their folded form. An operation that changes something edits the
 * tree first, then calls commit with a function that restores the old state if the write fails.
 * The private helpers take no lock and rely on the caller holding mutex_.
 */
#include "storage/Registry.h"

#include "storage/CaseFold.h"
#include "storage/RegistryFile.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/registry.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ce::storage {
namespace {

constexpr const char* REGISTRY_FILE = "registry.json";
// Lies in the same folder as the real file, so the rename in commit stays within one folder. A
// leftover from an interrupted write is truncated by the next one.
constexpr const char* REGISTRY_NEXT_FILE = "registry.json.tmp";

// The fixed root handles are not kept in handles_, so keyOf and closeKey ask here before they
// search that map.
std::optional<RootKey> rootOf(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return RootKey::ClassesRoot;
    if (key == HKEY_CURRENT_USER) return RootKey::CurrentUser;
    if (key == HKEY_LOCAL_MACHINE) return RootKey::LocalMachine;
    return std::nullopt;
}

// write() may take only part of the text, so the loop goes on from `done`. A result of 0 counts as
// failure, which keeps the loop from spinning without progress.
bool writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the registry file; false with `error` set when it exists but cannot be read.
bool readFile(int rootFd, std::string& text, bool& exists, std::string& error) {
    // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps the open from waiting on
    // a pipe that has no writer; the S_ISREG check then turns such a pipe away.
    Fd fd(openat(rootFd, REGISTRY_FILE, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // Only ENOENT means "no registry yet". With any other error the file counts as existing and
    // loading fails; taken for an empty registry, it would be replaced by the next commit.
    exists = fd.valid() || errno != ENOENT;
    if (!exists) return true;
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0) {
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

std::unique_ptr<Registry> Registry::load(int rootFd, const std::filesystem::path& hostRoot, std::string& error) {
    std::unique_ptr<Registry> registry(new Registry(rootFd, hostRoot / REGISTRY_FILE));
    std::string text, fault;
    bool exists = false;
    // A missing file skips the parsing and leaves roots_ as constructed, which is the empty
    // registry. Otherwise an empty `fault` from registryFromText means success.
    if (!readFile(rootFd, text, exists, fault) || (exists && !(fault = registryFromText(text, registry->roots_)).empty())) {
        error = "registry file " + registry->filePath_.string() + ": " + fault;
        return nullptr;
    }
    return registry;
}

LONG Registry::keyOf(HKEY handle, std::shared_ptr<RegistryKey>& key) const {
    if (auto root = rootOf(handle)) {
        key = roots_[*root];
        return ERROR_SUCCESS;
    }
    // The map shares ownership of the key, so a handle to a deleted key is still found here and
    // gives ERROR_KEY_DELETED, not ERROR_INVALID_HANDLE.
    auto it = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == handles_.end()) return ERROR_INVALID_HANDLE;
    key = it->second;
    return key->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

HKEY Registry::newHandle(std::shared_ptr<RegistryKey> key) {
    // Values run 0x100, 0x104, 0x108 and so on. Closing a handle does not give its value back, so
    // a stale handle does not come to name a newer key.
    std::uintptr_t value = nextHandle_;
    nextHandle_ += 4;
    handles_.emplace(value, std::move(key));
    return reinterpret_cast<HKEY>(value);
}

LONG Registry::commit(const Undo& undo) {
    std::string text = registryToText(roots_);
    // The new file takes the old one's place in one rename, so the registry on disk is always whole.
    Fd fd(openat(rootFd_, REGISTRY_NEXT_FILE, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    // The order matters: the data must be complete and flushed before the rename makes it the
    // registry. The descriptor is released from `fd` so that the result of close can be checked
    // and the destructor does not close it again.
    bool written = fd.valid() && writeAll(fd.get(), text) && fsync(fd.get()) == 0 && ::close(fd.release()) == 0 &&
                   renameat(rootFd_, REGISTRY_NEXT_FILE, rootFd_, REGISTRY_FILE) == 0;
    if (!written) {
        // Runs while the caller still holds mutex_, so no other call sees the change that could
        // not be stored.
        undo();
        return ERROR_CANTWRITE;
    }
    // Flushes the folder too, since the rename is a change to the folder and not to the file.
    fsync(rootFd_);
    return ERROR_SUCCESS;
}

LONG Registry::createKey(HKEY parent, std::u16string_view subKey, HKEY& result, DWORD& disposition) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<RegistryKey> key;
    std::vector<std::u16string> names;
    if (LONG error = keyOf(parent, key)) return error;
    if (LONG error = splitKeyPath(subKey, names)) return error;
    // Checked before anything is created, so a path that is too deep leaves no part of itself
    // behind.
    if (key->depth + names.size() > MAX_KEY_DEPTH) return ERROR_INVALID_PARAMETER;
    // Walk down as far as keys exist, then create the rest; the first key created is what an undo removes.
    std::shared_ptr<RegistryKey> firstParent;
    std::u16string firstName;
    for (const auto& name : names) {
        std::u16string folded = fold(name);
        auto it = key->subkeys.find(folded);
        if (it == key->subkeys.end()) {
            auto child = std::make_shared<RegistryKey>();
            child->name = name;
            child->depth = key->depth + 1;
            if (!firstParent) {
                // For a\b\c where only a exists, this records a as the parent and b as the name.
                // Erasing b on undo takes c with it.
                firstParent = key;
                firstName = folded;
            }
            it = key->subkeys.emplace(folded, std::move(child)).first;
        }
        key = it->second;
    }
    if (firstParent) {
        if (LONG error = commit([&] { firstParent->subkeys.erase(firstName); })) return error;
    }
    disposition = firstParent ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    result = newHandle(std::move(key));
    return ERROR_SUCCESS;
}

LONG Registry::openKey(HKEY parent, std::u16string_view subKey, HKEY& result) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<RegistryKey> key;
    std::vector<std::u16string> names;
    if (LONG error = keyOf(parent, key)) return error;
    if (LONG error = splitKeyPath(subKey, names)) return error;
    // Without names the loop does not run, and the result is a further handle to the parent key
    // itself.
    for (const auto& name : names) {
        auto it = key->subkeys.find(fold(name));
        if (it == key->subkeys.end()) return ERROR_FILE_NOT_FOUND;
        key = it->second;
    }
    result = newHandle(std::move(key));
    return ERROR_SUCCESS;
}

LONG Registry::closeKey(HKEY handle) {
    std::lock_guard lock(mutex_);
    if (rootOf(handle)) return ERROR_SUCCESS;
    // Drops only the handle's share of the key; a key still in the tree lives on there.
    return handles_.erase(reinterpret_cast<std::uintptr_t>(handle)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG Registry::queryValue(HKEY handle, std::u16string_view name, DWORD* type, BYTE* data, DWORD* dataSize) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<RegistryKey> key;
    if (LONG error = keyOf(handle, key)) return error;
    if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
    auto it = key->values.find(fold(name));
    if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
    const RegistryValue& value = it->second;
    auto needed = static_cast<DWORD>(value.data.size());
    if (type) *type = value.type;
    if (data == nullptr) {
        if (dataSize) *dataSize = needed;
        return ERROR_SUCCESS;
    }
    // The caller's room must be read before the size is overwritten. For a 10-byte value and room
    // for 4, the caller gets size 10 and ERROR_MORE_DATA, and `data` stays untouched.
    DWORD room = *dataSize;
    *dataSize = needed;
    if (room < needed) return ERROR_MORE_DATA;
    std::copy(value.data.begin(), value.data.end(), data);
    return ERROR_SUCCESS;
}

LONG Registry::setValue(HKEY handle, std::u16string_view name, DWORD type, const BYTE* data, DWORD dataSize) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<RegistryKey> key;
    if (LONG error = keyOf(handle, key)) return error;
    if (name.size() > MAX_REGISTRY_NAME || (data == nullptr && dataSize > 0)) return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && dataSize != 4) return ERROR_INVALID_PARAMETER;
    std::u16string folded = fold(name);
    std::optional<RegistryValue> previous;
    // Copied before operator[] below creates or reuses the entry, since afterwards a new value
    // could not be told from an old one. The undo needs the same distinction.
    if (auto it = key->values.find(folded); it != key->values.end()) previous = it->second;
    RegistryValue& value = key->values[folded];
    // An existing value keeps the spelling it was first stored with, even when the caller writes
    // the name in another case.
    if (!previous) value.name = name;
    value.type = type;
    value.data.assign(data, data + dataSize);
    return commit([&] {
        if (previous) key->values[folded] = *previous;
        else key->values.erase(folded);
    });
}

LONG Registry::deleteValue(HKEY handle, std::u16string_view name) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<RegistryKey> key;
    if (LONG error = keyOf(handle, key)) return error;
    auto it = key->values.find(fold(name));
    if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
    RegistryValue removed = std::move(it->second);
    key->values.erase(it);
    return commit([&] { key->values.emplace(fold(removed.name), removed); });
}

LONG Registry::deleteKey(HKEY handle, std::u16string_view subKey) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<RegistryKey> parent;
    std::vector<std::u16string> names;
    if (LONG error = keyOf(handle, parent)) return error;
    if (LONG error = splitKeyPath(subKey, names)) return error;
    if (names.empty()) return ERROR_INVALID_PARAMETER;
    // Stops one name short: `parent` ends as the key that holds the last name, which is the one to
    // remove.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        auto it = parent->subkeys.find(fold(names[i]));
        if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
        parent = it->second;
    }
    std::u16string folded = fold(names.back());
    auto it = parent->subkeys.find(folded);
    if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    // As on the device, the key goes with everything below it.
    std::shared_ptr<RegistryKey> removed = it->second;
    parent->subkeys.erase(it);
    // Open handles may still share the removed key. The mark is what makes keyOf refuse them, so
    // the undo must clear it as well as put the key back.
    removed->markDeleted(true);
    return commit([&] {
        removed->markDeleted(false);
        parent->subkeys.emplace(folded, removed);
    });
}

} // namespace ce::storage
