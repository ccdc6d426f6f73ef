// The bytes of a layout file for a model, as the layout writer makes them, built through the file tools'
// image so that tests need no device to write it.
#pragma once

#include "shared/KeyLayout.h"

#include <cstdint>
#include <vector>

namespace tapvane::check::testing {

std::vector<std::uint8_t> layoutFileBytes(const KeyLayout& layout);

} // namespace tapvane::check::testing
