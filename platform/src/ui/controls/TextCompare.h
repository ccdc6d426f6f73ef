#pragma once

#include <string_view>

namespace ce::ui {

// Letter case folding as the controls compare item texts: ASCII and Latin-1 letters.
char16_t foldCase(char16_t c);
// < 0, 0, > 0 as a is before, equal to or after b, ignoring case.
int compareIgnoringCase(std::u16string_view a, std::u16string_view b);
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b);
bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix);

} // namespace ce::ui
