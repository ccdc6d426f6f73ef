#pragma once

#include <string>
#include <string_view>

namespace ce::shell {

// Device text as UTF-8 for the state readers; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

} // namespace ce::shell
