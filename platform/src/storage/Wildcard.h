#pragma once

#include <string_view>

namespace ce::storage {

// Matches a name against a search pattern without regard to case: '*' stands for any run of characters,
// '?' for exactly one. As on the device, "*.*" matches every name, with or without a dot.
bool matchesPattern(std::u16string_view pattern, std::u16string_view name);

bool hasWildcards(std::u16string_view pattern);

} // namespace ce::storage
