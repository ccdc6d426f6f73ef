#pragma once

#include <ce/types.h>

#include <string_view>
#include <vector>

namespace ce::ui {

// How DrawTextW lays a text out with the device's fixed-width system font: the lines it breaks the text
// into and where the first one starts.
struct TextLayout {
    std::vector<std::u16string_view> lines;
    POINT origin{};
    SIZE extent{}; // width of the longest line, height of all lines
};

TextLayout layoutText(std::u16string_view text, const RECT& rect, UINT format);

} // namespace ce::ui
