#pragma once

#include <ce/types.h>

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace ce::ui {

// One line of a laid-out text: its units, where it starts (each line is aligned on its own) and its width.
struct TextLine {
    std::u16string_view text;
    POINT origin{};
    LONG width = 0;
};

// How DrawTextW lays a text out in the device's proportional system font: the lines it breaks the text
// into (at line breaks, and with DT_WORDBREAK between words where a line would pass the rectangle's
// width; a word wider than that stays whole), each placed by the alignment flags.
struct TextLayout {
    std::vector<TextLine> lines;
    POINT origin{}; // where the first line starts
    SIZE extent{};  // width of the longest line, height of all lines
};

TextLayout layoutText(std::u16string_view text, const RECT& rect, UINT format);

// The lines as describers give them to the emulator's page, which draws each character at the device's
// advance from the line's start: [{"text": "...", "x": left, "y": top, "width": pixels}].
nlohmann::json textLinesJson(std::u16string_view text, const RECT& rect, UINT format);

} // namespace ce::ui
