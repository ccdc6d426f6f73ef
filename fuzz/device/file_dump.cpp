// `tapvane layout dump` and `tapvane settings dump` on arbitrary file bytes: a file either fails with a
// FormatError or dumps to a text that builds exactly those bytes.
#include "device/tools/FileImage.h"
#include "device/tools/TextForms.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tapvane::tools;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::vector<std::uint8_t> original(bytes.begin(), bytes.end());
    try {
        if (layoutImageBytes(parseLayoutText(layoutText(parseLayoutImage(bytes)))) != original)
            __builtin_trap();
    } catch (const FormatError&) {
    }
    try {
        if (settingsImageBytes(parseSettingsText(settingsText(parseSettingsImage(bytes)))) != original)
            __builtin_trap();
    } catch (const FormatError&) {
    }
    return 0;
}
