/*
 * Compares two UTF-16 paths unit by unit, folding capitals through fixed code ranges so that no
 * locale setting can change the result.
 */
#include "service/engine/PathCompare.h"

namespace tapvane::service {

namespace {

constexpr char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c < 0xC0) return c;
    if (c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);          // À..Þ except ×
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 0x20); // Greek
    if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);        // Cyrillic А..Я
    // These capitals sit 0x50 below their small letters, not 0x20: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);        // Cyrillic Ѐ..Џ
    return c;
}

} // namespace

bool pathsEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // Folding turns one unit into exactly one unit, so paths of different lengths can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    }
    return true;
}

} // namespace tapvane::service
