#include "device/image/DeviceImage.h"

#include <system_error>

namespace tapvane::image {

std::optional<std::filesystem::path> pickerLibraryFile() {
    std::error_code ec;
    // An installed tapvane keeps the library beside itself; a build tree has it where the build put it.
    const auto beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / TAPVANE_PICKER_LIBRARY_NAME;
    if (!ec && std::filesystem::is_regular_file(beside, ec)) return beside;
    const std::filesystem::path built = TAPVANE_PICKER_LIBRARY_FILE;
    if (std::filesystem::is_regular_file(built, ec)) return built;
    return std::nullopt;
}

} // namespace tapvane::image
