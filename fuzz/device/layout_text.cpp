// The text form of `tapvane layout build`.
#include "fuzz/device/TextRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tapvane::tools;
    tapvane::fuzz::checkTextRoundTrip(data, size, parseLayoutText, layoutImageBytes, parseLayoutImage,
                                      layoutText);
    return 0;
}
