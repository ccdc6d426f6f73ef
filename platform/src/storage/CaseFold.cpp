/*
 * Folds text one UTF-16 unit at a time through foldUnit, which picks the change by code range, so
 * the length stays the same and equalFolded can reject different lengths at once.
 */
#include "storage/CaseFold.h"

#include <algorithm>

namespace ce::storage {

char16_t foldUnit(char16_t u) {
    auto up = [](int delta, char16_t c) { return static_cast<char16_t>(c - delta); };
    if (u < 0x80) return (u >= u'a' && u <= u'z') ? up(0x20, u) : u;
    // 0xE0 becomes 0xC0; 0xF7 is the division sign and has no capital.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return up(0x20, u);
    if (u == 0xFF) return 0x178;
    // Latin Extended-A pairs capital and small letters; the pairing flips parity in two stretches.
    if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177)) return (u & 1) ? up(1, u) : u;
    // Here the even code is the small letter: 0x13A becomes 0x139, while in the stretches above
    // 0x101 becomes 0x100.
    if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) return (u & 1) ? u : up(1, u);
    // Must come before the range below, which would turn it into 0x3A2.
    if (u == 0x3C2) return 0x3A3; // final sigma
    if (u >= 0x3B1 && u <= 0x3C9) return up(0x20, u);
    if (u >= 0x430 && u <= 0x44F) return up(0x20, u);
    if (u >= 0x450 && u <= 0x45F) return up(0x50, u);
    if (u >= 0xFF41 && u <= 0xFF5A) return up(0x20, u);
    return u;
}

std::u16string fold(std::u16string_view text) {
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), foldUnit);
    return out;
}

bool equalFolded(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return foldUnit(x) == foldUnit(y); });
}

} // namespace ce::storage
