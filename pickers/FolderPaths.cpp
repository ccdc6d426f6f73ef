#include "pickers/FolderPaths.h"

#include <ce/locale.h>

#include <algorithm>

namespace vela {
namespace {

bool isSpace(char16_t c) {
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_SPACE) != 0;
}

} // namespace

void NormalizeFolderPath(String& path) {
    std::u16string text = path.toU16();
    // 1. White space around the path goes.
    auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isSpace).base();
    text = std::u16string(first, last);
    // 2. Forward slashes become backslashes.
    std::replace(text.begin(), text.end(), u'/', u'\\');
    // 3. and 4. One backslash at the front and at the end.
    if (text.empty() || text.front() != u'\\') text.insert(text.begin(), u'\\');
    if (text.back() != u'\\') text.push_back(u'\\');
    path = text;
}

std::u16string_view FileNamePart(std::u16string_view path) {
    auto slash = path.find_last_of(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string_view ExtensionOf(std::u16string_view name) {
    auto dot = name.find_last_of(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
}

} // namespace vela
