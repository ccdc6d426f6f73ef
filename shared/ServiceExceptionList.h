// The exception list as the service keeps it: only the executable paths, in the order of the file.
#pragma once

#include <string>
#include <vector>

namespace tapvane {

struct ServiceExceptionList {
    std::vector<std::u16string> paths;

    bool empty() const { return paths.empty(); }
    void clear() { paths.clear(); }
};

} // namespace tapvane
