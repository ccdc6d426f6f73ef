// Allocation that fails with a vela::OutOfMemoryException naming the caller's place, never with a null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vela {

// An allocation function: answers the block, or nullptr, or throws vela::OutOfMemoryException itself.
using Allocation = void* (*)(std::size_t bytes);
void* heapAllocation(std::size_t bytes); // the C runtime heap

// Allocates `bytes` with `allocate`. An OutOfMemoryException it throws is passed on with the caller's source
// and line; a null result becomes an OutOfMemoryException with the size, the caller's source and line.
// The block is released with guardedFree.
void* guardedAllocate(std::size_t bytes, std::u16string_view sourcePath, std::uint32_t line,
                      Allocation allocate = heapAllocation);
void guardedFree(void* block);

} // namespace vela
