// The input of a fuzz target as a file of the process's device root, written before each run.
#pragma once

#include "storage/Storage.h"
#include "tests/shared/ProcessDeviceRoot.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tapvane::fuzz {

// Replaces the device file at `path` with the input. It is written on the host side, which is quicker than
// the device's calls; only the reader under test goes through the device. Aborts when the device has no
// place for it, which is not a finding of the reader.
inline void putInput(const char16_t* path, const std::uint8_t* data, std::size_t size) {
    test::mountProcessDeviceRoot();
    static const auto host = ce::storage::hostPath(path);
    if (!host) std::abort();
    std::ofstream out(*host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

inline constexpr char16_t kInputPath[] = u"\\input.bin";

} // namespace tapvane::fuzz
