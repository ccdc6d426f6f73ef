/*
 * Converts between UTF-16 and UTF-8 one code point at a time, and patches UTF-16 meant for
 * display. toUtf8 joins surrogate pairs before encoding; toUtf16 decodes and checks a whole
 * sequence before it writes one unit or a pair. Both give up on the entire text at the first bad
 * unit, whereas withoutLoneSurrogates replaces such units and keeps the rest.
 */
#include "storage/TextCodec.h"

namespace ce::storage {
namespace {

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Expects a valid code point and checks nothing. U+20AC takes the three-byte branch and becomes E2
// 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string withoutLoneSurrogates(std::u16string_view text, char16_t replacement) {
    std::u16string sound(text);
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (isHighSurrogate(sound[i]) && i + 1 < sound.size() && isLowSurrogate(sound[i + 1])) {
            // Steps over the low half as well; otherwise the next pass would see it as lone and
            // replace it.
            ++i;
        } else if (isHighSurrogate(sound[i]) || isLowSurrogate(sound[i])) {
            sound[i] = replacement;
        }
    }
    return sound;
}

std::optional<std::string> toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        if (isHighSurrogate(u)) {
            if (i + 1 == text.size() || !isLowSurrogate(text[i + 1])) return std::nullopt;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the ++i consumes the low
            // half.
            u = 0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (isLowSurrogate(u)) {
            return std::nullopt;
        }
        appendUtf8(out, u);
    }
    return out;
}

std::optional<std::u16string> toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // Length 0 marks a byte that cannot start a sequence: 0x80 to 0xBF, or 0xF8 and above.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The bound check here lets the loop below read the continuation bytes without testing for
        // the end.
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates encoded as UTF-8 and values past the Unicode range are malformed.
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0 with length 2, below the minimum of 0x80, and is refused.
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        if (cp >= 0x10000) {
            // 0x1F600 becomes 0xF600, whose upper bits give D83D and whose low ten bits give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

} // namespace ce::storage
