#pragma once

#include <ce/types.h>

#include <nlohmann/json.hpp>

#include <string_view>

namespace ce::ui {

// The device's system font: a proportional sans-serif of 11 pixels with lines of kLineHeight. Its advance
// widths average 6 pixels over a–z and A–Z (the dialog base unit: a dialog unit is a quarter of that),
// with narrow letters and punctuation (i l t f r : . , ') well below it. Printable ASCII and Latin-1 have
// a width each; any other UTF-16 unit is kDefaultAdvance wide, except that the second half of a
// surrogate pair adds nothing, so a pair measures as one character.
inline constexpr int kDefaultAdvance = 6;

int advanceOf(char16_t c);
// The width of a text on one line: the sum of its advances.
LONG textWidth(std::u16string_view text);
// How many units of `text` fit in `width` pixels from its start (never splitting a surrogate pair).
std::size_t unitsThatFit(std::u16string_view text, LONG width);

// The table as the emulator's page reads it, so that it places every character where the device does:
//   {"lineHeight": 12, "defaultAdvance": 6, "lowSurrogateAdvance": 0,
//    "ranges": [{"first": 32, "advances": [...]}, {"first": 160, "advances": [...]}]}
nlohmann::json systemFontJson();

} // namespace ce::ui
