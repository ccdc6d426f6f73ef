#include "config/AppKey.h"

#include "shared/FileFormats.h"

#include <ce/errors.h>
#include <ce/registry.h>

#include <string>

namespace tapvane::config {
namespace {

// The key for one access; the caller closes it. Null when the registry refuses it.
HKEY openAppKey() {
    const std::u16string subKey(kSettingsKey);
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
        static_cast<LONG>(ERROR_SUCCESS))
        return nullptr;
    return key;
}

} // namespace

bool AppKeyReadString(LPCWSTR name, LPWSTR buffer, DWORD capacity) {
    if (buffer == nullptr || capacity == 0) return false;
    HKEY key = openAppKey();
    if (key == nullptr) return false;
    // Read into a copy, so that a value of another type or one without room for its zero leaves the
    // caller's buffer as it was.
    std::u16string value(capacity, u'\0');
    DWORD type = REG_SZ;
    DWORD size = capacity * sizeof(WCHAR);
    const LONG status =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
    RegCloseKey(key);
    if (status != static_cast<LONG>(ERROR_SUCCESS) || type != REG_SZ) return false;
    value.resize(size / sizeof(WCHAR));
    if (const auto zero = value.find(u'\0'); zero != std::u16string::npos) value.resize(zero);
    if (value.size() >= capacity) return false;
    value.copy(buffer, value.size());
    buffer[value.size()] = u'\0';
    return true;
}

bool AppKeyWriteString(LPCWSTR name, LPCWSTR text) {
    HKEY key = openAppKey();
    if (key == nullptr) return false;
    const std::u16string value(text != nullptr ? text : u"");
    const LONG status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    return status == static_cast<LONG>(ERROR_SUCCESS);
}

bool AppKeyDeleteValue(LPCWSTR name) {
    HKEY key = openAppKey();
    if (key == nullptr) return false;
    const LONG status = RegDeleteValueW(key, name);
    RegCloseKey(key);
    return status == static_cast<LONG>(ERROR_SUCCESS);
}

} // namespace tapvane::config
