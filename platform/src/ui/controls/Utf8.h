#pragma once

#include <string>
#include <string_view>

namespace ce::ui {

// Device text for the readers' JSON; unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);

} // namespace ce::ui
