#pragma once

#include <string>
#include <string_view>

namespace ce::storage {

// File, folder, registry key and value names compare without regard to case, as on the device. Folding
// maps each UTF-16 unit to its capital: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the
// full-width Latin letters, which covers the names the device's programs and users write.
char16_t foldUnit(char16_t unit);
std::u16string fold(std::u16string_view text);
bool equalFolded(std::u16string_view a, std::u16string_view b);

} // namespace ce::storage
