// A device root for fuzz targets: mounted once per process in a fresh temporary folder, with the input
// written to one device file before each run.
#pragma once

#include "storage/Storage.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tapvane::fuzz {

inline void mountOnce() {
    static const bool mounted = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr || ce::storage::mount(pattern)) std::abort();
        static const std::string root = pattern;
        std::atexit([] {
            ce::storage::unmount();
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        });
        return true;
    }();
    (void)mounted;
}

// Replaces the device file at `path` with the input. It is written on the host side, which is quicker than
// the device's calls; only the reader under test goes through the device. Aborts when the device has no
// place for it, which is not a finding of the reader.
inline void putInput(const char16_t* path, const std::uint8_t* data, std::size_t size) {
    mountOnce();
    static const auto host = ce::storage::hostPath(path);
    if (!host) std::abort();
    std::ofstream out(*host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

inline constexpr char16_t kInputPath[] = u"\\input.bin";

} // namespace tapvane::fuzz
