#pragma once

#include <ce/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace ce::storage {

// Whether the last component of a path may hold the wildcards '*' and '?' (a search pattern).
enum class PathUse { Name, Pattern };

// A device path taken apart: "\My Documents\a.lay" is {"My Documents", "a.lay"}; the root "\" has no
// components. Repeated backslashes count as one.
struct DevicePath {
    std::vector<std::u16string> components;
    bool trailingSeparator = false;
};

struct ParsedPath {
    DWORD error = 0; // the device's error code when the path is refused, else 0
    DevicePath path;
};

// The longest name of one file or folder, in UTF-16 units.
inline constexpr std::size_t MAX_COMPONENT = 255;

// Checks a device path and splits it. Every path is absolute, from "\"; nothing in it can name a place
// outside the device root: ".." and "." components, '/', drive letters and every other character the
// device refuses in a name fail with ERROR_INVALID_NAME, a path without the leading backslash with
// ERROR_PATH_NOT_FOUND, a path of MAX_PATH units or more (or a name over MAX_COMPONENT) with
// ERROR_FILENAME_EXCED_RANGE.
ParsedPath parseDevicePath(std::u16string_view text, PathUse use);

} // namespace ce::storage
