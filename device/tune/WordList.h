// The small English word list that `tapvane tune` judges double letters by when no intended text is given:
// common words, among them the common ones with a double letter ("all", "been", "coffee", "little").
#pragma once

#include <string_view>

namespace tapvane::tune {

// Whether a word in small letters is in the list.
bool isListedWord(std::string_view word);

} // namespace tapvane::tune
