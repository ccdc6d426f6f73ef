// Shortcut files: any bytes either parse or are refused, and a parsed target formats back to a file
// that parses to the same target.
#include "shell/Shortcut.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto target = ce::shell::parseShortcut(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!target) return 0;
    const auto file = ce::shell::formatShortcut(*target);
    if (file && ce::shell::parseShortcut(*file) != target) __builtin_trap();
    return 0;
}
