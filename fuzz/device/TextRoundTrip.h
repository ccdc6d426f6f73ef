// A text form under fuzzing: any text either fails with a TextError or builds a file whose dump builds the
// same bytes again.
#pragma once

#include "device/tools/FileImage.h"
#include "device/tools/TextForms.h"
#include "device/tools/TextSyntax.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tapvane::fuzz {

template <class ParseText, class ImageBytes, class ParseImage, class Text>
void checkTextRoundTrip(const std::uint8_t* data, std::size_t size, ParseText parseText,
                        ImageBytes imageBytes, ParseImage parseImage, Text text) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = imageBytes(parseText(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const tools::TextError&) {
        return;
    }
    if (imageBytes(parseText(text(parseImage(bytes)))) != bytes) __builtin_trap();
}

} // namespace tapvane::fuzz
