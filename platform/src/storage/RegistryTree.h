#pragma once

#include <ce/types.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ce::storage {

// The longest key or value name, in UTF-16 units.
inline constexpr std::size_t MAX_REGISTRY_NAME = 255;
// How deep keys may nest below a root key.
inline constexpr std::size_t MAX_KEY_DEPTH = 512;

struct RegistryValue {
    std::u16string name; // as first written
    DWORD type = 0;
    std::vector<BYTE> data;
};

// One registry key. Sub-keys and values are found by their folded names; each keeps the spelling it was
// created with. A deleted key stays alive while handles refer to it, but every call on it fails.
struct RegistryKey {
    std::u16string name;
    std::size_t depth = 0; // 0 for a root key
    std::map<std::u16string, std::shared_ptr<RegistryKey>> subkeys;
    std::map<std::u16string, RegistryValue> values;
    bool deleted = false;

    // Marks this key and everything below it deleted, or (false) alive again.
    void markDeleted(bool isDeleted);
};

// The root keys the device has, in the order the registry file lists them.
enum class RootKey { ClassesRoot, CurrentUser, LocalMachine };
inline constexpr std::array<RootKey, 3> ROOT_KEYS = {RootKey::ClassesRoot, RootKey::CurrentUser, RootKey::LocalMachine};
const char* rootKeyName(RootKey root); // "HKEY_CURRENT_USER" ...

struct RegistryRoots {
    std::array<std::shared_ptr<RegistryKey>, 3> keys = {std::make_shared<RegistryKey>(), std::make_shared<RegistryKey>(),
                                                        std::make_shared<RegistryKey>()};
    std::shared_ptr<RegistryKey>& operator[](RootKey root) { return keys[static_cast<std::size_t>(root)]; }
    const std::shared_ptr<RegistryKey>& operator[](RootKey root) const { return keys[static_cast<std::size_t>(root)]; }
};

// Splits a sub-key path such as "Software\Tapvane Lite" into its names. One trailing backslash is allowed;
// an empty name elsewhere or a name over MAX_REGISTRY_NAME is refused. Returns ERROR_SUCCESS or
// ERROR_INVALID_PARAMETER.
LONG splitKeyPath(std::u16string_view path, std::vector<std::u16string>& names);

} // namespace ce::storage
