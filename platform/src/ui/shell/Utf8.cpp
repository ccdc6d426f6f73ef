#include "ui/shell/Utf8.h"

#include "storage/TextCodec.h"

namespace ce::shell {

std::string toUtf8(std::u16string_view text) {
    if (auto strict = storage::toUtf8(text)) return *strict;
    // The readers show what they can: a surrogate without its partner stands as U+FFFD.
    std::u16string mended(text);
    for (std::size_t i = 0; i < mended.size(); ++i) {
        const char16_t c = mended[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < mended.size() && mended[i + 1] >= 0xDC00 && mended[i + 1] <= 0xDFFF)
            ++i;
        else if (high || low)
            mended[i] = u'\uFFFD';
    }
    return storage::toUtf8(mended).value_or(std::string());
}

} // namespace ce::shell
