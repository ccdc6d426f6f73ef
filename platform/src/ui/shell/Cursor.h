#pragma once

#include <ce/types.h>

#include <string_view>

namespace ce::shell {

// The cursor shown on the device, by name ("wait", "arrow" or "none"), for the state readers.
std::string_view currentCursorName();

} // namespace ce::shell
