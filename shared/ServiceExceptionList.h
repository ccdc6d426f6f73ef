// The exception list as the service keeps it: only the executable paths, in the order of the file.
#pragma once

#include "shared/TextCase.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane {

struct ServiceExceptionList {
    std::vector<std::u16string> paths;

    bool empty() const { return paths.empty(); }
    void clear() { paths.clear(); }
    // Whether the executable at `path` is on the list: paths compare as the device compares file names.
    bool contains(std::u16string_view path) const {
        return std::any_of(paths.begin(), paths.end(),
                           [path](const std::u16string& entry) { return equalsIgnoringCase(path, entry); });
    }
};

} // namespace tapvane
