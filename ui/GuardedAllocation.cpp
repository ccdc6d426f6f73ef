/*
 * Turns a failed allocation into an exception that carries the caller's place, whether the
 * allocation function throws or answers null.
 */
#include "ui/GuardedAllocation.h"

#include "ui/Exception.h"

#include <cstdlib>

namespace vela {

void* heapAllocation(std::size_t bytes) {
    // malloc(0) may answer null, which guardedAllocate would take for a failure.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* guardedAllocate(std::size_t bytes, std::u16string_view sourcePath, std::uint32_t line,
                      Allocation allocate) {
    void* block = nullptr;
    try {
        block = allocate(bytes);
    } catch (OutOfMemoryException& e) {
        e.setSource(sourcePath, line);
        throw;
    }
    if (block == nullptr) throw OutOfMemoryException(bytes, sourcePath, line);
    return block;
}

void guardedFree(void* block) {
    std::free(block);
}

} // namespace vela
