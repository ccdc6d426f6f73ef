#include "shared/FileFormats.h"

namespace tapvane {

std::u16string settingsPathBeside(std::u16string_view executablePath) {
    const auto slash = executablePath.rfind(u'\\');
    const std::u16string_view folder =
        slash == std::u16string_view::npos ? std::u16string_view() : executablePath.substr(0, slash + 1);
    return std::u16string(folder) + std::u16string(kSettingsFileName);
}

} // namespace tapvane
