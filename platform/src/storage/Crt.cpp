// The wide-string functions of the device's C runtime. Case folding is the file system's own, so that a
// program comparing names agrees with the device about which names are the same.
#include "storage/CaseFold.h"

#include <ce/crt.h>

#include <cstdint>

LONG _wtol(const WCHAR* text) {
    if (text == nullptr) return 0;
    while (*text == u' ' || (*text >= u'\t' && *text <= u'\r'))
        ++text;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+') ++text;
    std::uint32_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        value = value * 10u + static_cast<std::uint32_t>(*text - u'0');
    return static_cast<LONG>(negative ? 0u - value : value);
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    for (;; ++a, ++b) {
        const char16_t x = ce::storage::foldUnit(*a), y = ce::storage::foldUnit(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}
