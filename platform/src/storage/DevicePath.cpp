/*
 * Turns the text of a device path into its list of names, or into the device's error code, without
 * asking the host anything. Length and characters are checked over the whole text first, then it
 * is cut at the backslashes, and last come the rules for single names. The first check that fails
 * decides the error.
 */
#include "storage/DevicePath.h"

#include <ce/errors.h>

namespace ce::storage {
namespace {

// The characters no device name may hold, besides the separator itself. ':' rules out drive letters.
bool isRefused(char16_t c) {
    return c < 0x20 || c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'"' || c == u'|';
}

ParsedPath refuse(DWORD error) { return ParsedPath{error, {}}; }

} // namespace

ParsedPath parseDevicePath(std::u16string_view text, PathUse use) {
    if (text.size() >= MAX_PATH) return refuse(ERROR_FILENAME_EXCED_RANGE);
    for (char16_t c : text)
        if (isRefused(c)) return refuse(ERROR_INVALID_NAME);
    if (text.empty() || text.front() != u'\\') return refuse(ERROR_PATH_NOT_FOUND);

    ParsedPath parsed;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\\', start);
        if (end == std::u16string_view::npos) end = text.size();
        if (end > start) parsed.path.components.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // For the root "\" the flag stays false, since there is no name for the backslash to follow.
    parsed.path.trailingSeparator = text.back() == u'\\' && !parsed.path.components.empty();

    auto& parts = parsed.path.components;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        if (part == u"." || part == u"..") return refuse(ERROR_INVALID_NAME);
        if (part.size() > MAX_COMPONENT) return refuse(ERROR_FILENAME_EXCED_RANGE);
        // As a pattern "\A\*.lay" passes, while "\A*\b" and "\A\*\" are refused.
        bool patternAllowed = use == PathUse::Pattern && i + 1 == parts.size() && !parsed.path.trailingSeparator;
        if (!patternAllowed && part.find_first_of(u"*?") != std::u16string::npos) return refuse(ERROR_INVALID_NAME);
    }
    return parsed;
}

} // namespace ce::storage
