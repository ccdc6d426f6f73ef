// One device root for a whole process, for benchmarks and fuzz targets: mounted in a fresh temporary folder
// on first use and removed at exit.
#pragma once

#include "storage/Storage.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tapvane::test {

inline void mountProcessDeviceRoot() {
    static const bool mounted = [] {
        static std::string root = (std::filesystem::temp_directory_path() / "tapvane-run-XXXXXX").string();
        if (mkdtemp(root.data()) == nullptr || ce::storage::mount(root)) std::abort();
        std::atexit([] {
            ce::storage::unmount();
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        });
        return true;
    }();
    (void)mounted;
}

} // namespace tapvane::test
