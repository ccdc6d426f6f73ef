// The serialized-string reader on arbitrary bytes, read one text after another to the end.
#include "fuzz/shared/FuzzDevice.h"
#include "shared/Streams.h"
#include "ui/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tapvane::fuzz::putInput(tapvane::fuzz::kInputPath, data, size);
    tapvane::InFileStream file(tapvane::fuzz::kInputPath);
    tapvane::StreamReader stream(&file);
    try {
        while (stream.available() > 0) {
            const vela::String text = stream.readString();
            if (text.c_str()[text.length()] != 0) __builtin_trap();
        }
    } catch (const vela::Exception&) {
    }
    return 0;
}
