#pragma once

#include <cstddef>
#include <optional>

namespace ce::kernel {

// The size of a block LocalAlloc handed out, or nothing when the address names no live block.
std::optional<std::size_t> localBlockSize(const void* block);

} // namespace ce::kernel
