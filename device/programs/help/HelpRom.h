// The help documents the device carries in its ROM, beside its built-in programs in "\Windows": they are
// there on every device, whatever its root holds.
#pragma once

#include <optional>
#include <string_view>

namespace tapvane::help {

inline constexpr std::u16string_view kRomFolder = u"\\Windows\\";

// The UTF-8 text of the ROM document at the device path (names compare without regard to case), or
// nothing when the ROM has none of that name.
std::optional<std::string_view> romDocument(std::u16string_view devicePath);

} // namespace tapvane::help
