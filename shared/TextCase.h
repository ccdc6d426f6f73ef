// Comparing names without regard to case, as the device compares file names: the device's one case
// folding, so that the configuration program, the service and the file system agree on which names and
// paths are the same.
#pragma once

#include <ce/locale.h>

#include <string_view>

namespace tapvane {

inline bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

} // namespace tapvane
