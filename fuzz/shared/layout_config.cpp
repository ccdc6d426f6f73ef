// The configuration program's layout reader on arbitrary file bytes: it raises vela::IOException or reads.
#include "fuzz/shared/FuzzDevice.h"
#include "shared/LayoutFile.h"
#include "ui/Exception.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tapvane::fuzz::putInput(tapvane::fuzz::kInputPath, data, size);
    auto model = std::make_unique<tapvane::KeyLayout>();
    tapvane::InFileStream file(tapvane::fuzz::kInputPath);
    tapvane::StreamReader stream(&file);
    try {
        tapvane::readLayout(*model, stream);
    } catch (const vela::Exception&) {
    }
    return 0;
}
