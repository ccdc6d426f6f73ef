// The service's layout reader on arbitrary file bytes: it never reads past the file and keeps the strings
// within their one-byte lengths.
#include "fuzz/shared/FuzzDevice.h"
#include "shared/ServiceLayoutFile.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tapvane::fuzz::putInput(tapvane::fuzz::kInputPath, data, size);
    static auto layout =
        std::make_unique<tapvane::ServiceKeyLayout>(); // kept across inputs, as in the service
    tapvane::loadLayoutFile(*layout, tapvane::fuzz::kInputPath);
    for (int set = 0; set < tapvane::kKeySets; ++set) {
        for (int vk = 0; vk < tapvane::kVirtualKeys; ++vk) {
            const auto& text = layout->string[set][vk];
            const int length = layout->stringLength[set][vk];
            if (length != 0 && (!text || text[length] != 0)) __builtin_trap();
        }
    }
    return 0;
}
