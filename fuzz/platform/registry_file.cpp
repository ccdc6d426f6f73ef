// The registry file of a device root: any bytes either load or are refused with a message, and what
// loads writes back to a text that loads to the same registry.
#include "storage/RegistryFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ce::storage::RegistryRoots roots;
    const std::string error =
        ce::storage::registryFromText(std::string_view(reinterpret_cast<const char*>(data), size), roots);
    if (!error.empty()) return 0;
    const std::string text = ce::storage::registryToText(roots);
    ce::storage::RegistryRoots again;
    if (!ce::storage::registryFromText(text, again).empty()) __builtin_trap();
    if (ce::storage::registryToText(again) != text) __builtin_trap();
    return 0;
}
