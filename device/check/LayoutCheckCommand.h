// `tapvane layout check [--strict] [--json] FILE.lay`, the third verb of `tapvane layout`.
#pragma once

#include <span>
#include <string_view>

namespace tapvane::check {

// The arguments after "check"; answers the exit status.
int runLayoutCheck(std::span<const std::string_view> args);

} // namespace tapvane::check
