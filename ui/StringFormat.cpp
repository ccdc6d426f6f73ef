// printf-style formatting of the text type: %s, %d, %u, %X and %%.
#include "ui/AtlException.h"
#include "ui/String.h"

#include <string>

namespace vela {
namespace {

std::u16string digits(std::uint64_t value, unsigned base) {
    std::u16string out;
    // The loop runs at least once, so 0 gives "0". Digits come out lowest first and are put in
    // front: 26 in base 16 gives A, then 1, so "1A".
    do {
        const unsigned digit = static_cast<unsigned>(value % base);
        out.insert(out.begin(), static_cast<char16_t>(digit < 10 ? u'0' + digit : u'A' + digit - 10));
        value /= base;
    } while (value != 0);
    return out;
}

// %u and %X show a negative signed argument as the 32-bit unsigned number of the same bits, as printf does.
std::uint64_t asUnsigned(const FormatArgument& argument) {
    if (const auto* s = std::get_if<std::int64_t>(&argument)) {
        // -1 becomes 4294967295, or FFFFFFFF under %X. Values from 0 up keep all 64 bits.
        return *s < 0 ? static_cast<std::uint32_t>(*s) : static_cast<std::uint64_t>(*s);
    }
    if (const auto* u = std::get_if<std::uint64_t>(&argument)) return *u;
    throw CAtlException(E_INVALIDARG);
}

std::u16string asSigned(const FormatArgument& argument) {
    std::int64_t value = 0;
    if (const auto* s = std::get_if<std::int64_t>(&argument)) {
        value = *s;
    } else if (const auto* u = std::get_if<std::uint64_t>(&argument)) {
        value = static_cast<std::int64_t>(*u);
    } else {
        throw CAtlException(E_INVALIDARG);
    }
    // Negating as unsigned also works for the lowest 64-bit number, whose magnitude does not fit
    // the signed type.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return (value < 0 ? u"-" : u"") + digits(magnitude, 10);
}

} // namespace

String String::format(std::u16string_view pattern, std::initializer_list<FormatArgument> arguments) {
    std::u16string out;
    auto next = arguments.begin();
    // Hands out the arguments in order and throws when the pattern asks for more than there are.
    auto take = [&]() -> const FormatArgument& {
        if (next == arguments.end()) throw CAtlException(E_INVALIDARG);
        return *next++;
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'%') {
            out += pattern[i];
            continue;
        }
        // Steps on to the conversion letter; a pattern that ends in a lone % throws. For "%d%%"
        // with 5, the first pair takes the argument and the second takes none, giving "5%".
        if (++i == pattern.size()) throw CAtlException(E_INVALIDARG);
        switch (pattern[i]) {
        case u'%':
            out += u'%';
            break;
        case u's': {
            // Only a text fits %s; a number is not converted but throws.
            const auto* text = std::get_if<std::u16string_view>(&take());
            if (text == nullptr) throw CAtlException(E_INVALIDARG);
            out += *text;
            break;
        }
        case u'd':
            out += asSigned(take());
            break;
        case u'u':
            out += digits(asUnsigned(take()), 10);
            break;
        case u'X':
            out += digits(asUnsigned(take()), 16);
            break;
        default:
            throw CAtlException(E_INVALIDARG);
        }
    }
    // Arguments left over are an error too, so the pattern must use up exactly what it is given.
    if (next != arguments.end()) throw CAtlException(E_INVALIDARG);
    return String(out);
}

} // namespace vela
