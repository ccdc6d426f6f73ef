// Case-insensitive comparison of two executable paths, as the exception list test needs it.
#pragma once

#include <string_view>

namespace tapvane::service {

// True when the paths differ at most in the case of their letters (ASCII, Latin-1, Greek and Cyrillic
// capitals fold to their small letters, one UTF-16 unit at a time).
bool pathsEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

} // namespace tapvane::service
