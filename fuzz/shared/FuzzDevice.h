// A device root for fuzz targets: mounted once per process in a fresh temporary folder, with the input
// written to one device file before each run.
#pragma once

#include "storage/Storage.h"

#include <ce/files.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

// Replaces the device file at `path` with the input; aborts when the device refuses, which is not a finding
// of the reader under test.
inline void putInput(const char16_t* path, const std::uint8_t* data, std::size_t size) {
    mountOnce();
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) std::abort();
    DWORD written = 0;
    if (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) || written != size) std::abort();
    CloseHandle(file);
}

inline constexpr char16_t kInputPath[] = u"\\input.bin";

} // namespace tapvane::fuzz
