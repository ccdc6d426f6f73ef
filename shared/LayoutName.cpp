#include "shared/LayoutName.h"

#include "shared/FileFormats.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/registry.h>
#include <ce/shellfolders.h>

#include <algorithm>
#include <vector>

namespace tapvane {
namespace {

// The settings key, opened or created; nullptr when the registry refuses it.
HKEY openSettingsKey() {
    const std::u16string subKey(kSettingsKey);
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != static_cast<LONG>(ERROR_SUCCESS)) {
        return nullptr;
    }
    return key;
}

} // namespace

std::u16string readLayoutFileName(std::size_t bufferLength) {
    if (bufferLength == 0) return {};
    HKEY key = openSettingsKey();
    if (key == nullptr) return {};
    const std::u16string valueName(kLayoutNameValue);
    std::vector<char16_t> buffer(bufferLength, 0);
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(bufferLength * sizeof(char16_t));
    const LONG status = RegQueryValueExW(key, valueName.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    if (status != static_cast<LONG>(ERROR_SUCCESS) || type != REG_SZ) return {};
    // The value may lack its terminating zero, and then it must still leave the last unit of the buffer
    // for one: a name that fills the buffer would be cut, and a cut name names another file.
    std::u16string name(buffer.data(), std::min<std::size_t>(size / sizeof(char16_t), bufferLength));
    if (const auto zero = name.find(u'\0'); zero != std::u16string::npos) name.resize(zero);
    return name.size() < bufferLength ? name : std::u16string();
}

bool storeLayoutFileName(std::u16string_view name) {
    HKEY key = openSettingsKey();
    if (key == nullptr) return false;
    const std::u16string valueName(kLayoutNameValue);
    const std::u16string value(name);
    const LONG status =
        RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return status == static_cast<LONG>(ERROR_SUCCESS);
}

std::u16string layoutFolder(CreateFolder create) {
    char16_t documents[MAX_PATH + 1] = {};
    if (SHGetSpecialFolderPath(nullptr, documents, CSIDL_PERSONAL, TRUE) == FALSE) return {};
    std::u16string folder(documents);
    folder += kLayoutFolder;
    // An existing folder is no error; any other failure shows when the file is opened.
    if (create == CreateFolder::Yes) CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::u16string serviceLayoutPath() {
    std::u16string path = layoutFolder(CreateFolder::No);
    // Without a documents folder the name alone would point at a file of that name in the root.
    if (path.empty()) return path;
    path += u'\\';
    const std::size_t room = path.size() < kPathBufferLength ? kPathBufferLength - path.size() : 0;
    path += readLayoutFileName(room);
    return path;
}

} // namespace tapvane
