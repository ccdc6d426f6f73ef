// The page's files, built into the executable from device/web so that the emulator serves them without
// reading anything from disk.
#pragma once

#include <span>
#include <string_view>

namespace tapvane::emulator {

struct WebAsset {
    std::string_view path;        // request path, "/" for the page itself
    std::string_view contentType; // the Content-Type header
    std::string_view body;
};

std::span<const WebAsset> webAssets();
const WebAsset* findWebAsset(std::string_view path);

} // namespace tapvane::emulator
