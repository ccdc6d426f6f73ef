#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ce::storage {

// Device text is UTF-16; host file names and the registry file are UTF-8. Both conversions are strict:
// a lone surrogate or a malformed byte sequence gives nothing rather than a silently altered name.
std::optional<std::string> toUtf8(std::u16string_view text);
std::optional<std::u16string> toUtf16(std::string_view text);
// The text with every surrogate that has no partner replaced, for text that is shown rather than stored.
std::u16string withoutLoneSurrogates(std::u16string_view text, char16_t replacement = u'\uFFFD');

} // namespace ce::storage
