// The registry calls of the device's programs, served by the registry of the mounted root.
#include "storage/Storage.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/registry.h>

#include <string_view>

using ce::storage::currentVolume;

namespace {

std::u16string_view nameOf(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// Runs one registry operation on the mounted root; ERROR_NOT_READY when nothing is mounted.
template <class Operation>
LONG onRegistry(Operation operation) {
    auto volume = currentVolume();
    if (!volume) return ERROR_NOT_READY;
    return operation(volume->registry());
}

} // namespace

// The access rights asked for are not checked: as on the device, every key handle may read and write.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR, DWORD, REGSAM, SECURITY_ATTRIBUTES*, PHKEY result,
                     LPDWORD disposition) {
    if (subKey == nullptr || result == nullptr || reserved != 0) return ERROR_INVALID_PARAMETER;
    return onRegistry([&](ce::storage::Registry& registry) {
        DWORD how = 0;
        LONG error = registry.createKey(key, subKey, *result, how);
        if (error == ERROR_SUCCESS && disposition) *disposition = how;
        return error;
    });
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    return onRegistry([&](ce::storage::Registry& registry) { return registry.openKey(key, nameOf(subKey), *result); });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (reserved != nullptr) return ERROR_INVALID_PARAMETER;
    return onRegistry([&](ce::storage::Registry& registry) {
        return registry.queryValue(key, nameOf(valueName), type, data, dataSize);
    });
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize) {
    if (reserved != 0) return ERROR_INVALID_PARAMETER;
    return onRegistry([&](ce::storage::Registry& registry) {
        return registry.setValue(key, nameOf(valueName), type, data, dataSize);
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    return onRegistry([&](ce::storage::Registry& registry) { return registry.deleteValue(key, nameOf(valueName)); });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    return onRegistry([&](ce::storage::Registry& registry) { return registry.deleteKey(key, nameOf(subKey)); });
}

LONG RegCloseKey(HKEY key) {
    return onRegistry([&](ce::storage::Registry& registry) { return registry.closeKey(key); });
}
