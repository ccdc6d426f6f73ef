/*
 * Derives the settings file's path from an executable's path by string work alone, without
 * touching the file.
 */
#include "shared/FileFormats.h"

#include <ce/modules.h>

namespace tapvane {

std::u16string settingsPathBeside(std::u16string_view executablePath) {
    const auto slash = executablePath.rfind(u'\\');
    // The backslash is kept: "\A\B.exe" gives "\A\TapvaneLite.dat". A path without one gives the
    // bare file name.
    const std::u16string_view folder =
        slash == std::u16string_view::npos ? std::u16string_view() : executablePath.substr(0, slash + 1);
    return std::u16string(folder) + std::u16string(kSettingsFileName);
}

std::u16string settingsPathOfCaller() {
    char16_t module[kPathBufferLength] = {};
    const DWORD length = GetModuleFileNameW(nullptr, module, static_cast<DWORD>(kPathBufferLength));
    return settingsPathBeside(std::u16string_view(module, length));
}

} // namespace tapvane
