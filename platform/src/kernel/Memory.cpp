/*
 * Serves the local and global heap calls from the host's malloc and keeps a table of live blocks,
 * guarded by one mutex. The Global calls share that table, so a block from either family can be
 * measured or freed by the other.
 */
#include "kernel/Memory.h"

#include <ce/errors.h>
#include <ce/memory.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace ce::kernel {
namespace {

// Live blocks and their sizes, so that a handle given back can be checked and read within its bounds.
std::mutex mutex;
std::map<const void*, std::size_t>& blocks() {
    static std::map<const void*, std::size_t> map;
    return map;
}

} // namespace

std::optional<std::size_t> localBlockSize(const void* block) {
    std::lock_guard lock(mutex);
    auto it = blocks().find(block);
    if (it == blocks().end()) return std::nullopt;
    return it->second;
}

} // namespace ce::kernel

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    // A request for 0 bytes still takes one real byte, so it gets an address of its own, while the
    // table records its size as 0.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((flags & LMEM_ZEROINIT) != 0) std::memset(block, 0, bytes == 0 ? 1 : bytes);
    std::lock_guard lock(ce::kernel::mutex);
    ce::kernel::blocks()[block] = bytes;
    return block;
}

HLOCAL LocalFree(HLOCAL block) {
    if (block == nullptr) return nullptr;
    {
        std::lock_guard lock(ce::kernel::mutex);
        // The entry goes before the memory does: once freed, the address may be handed out again
        // by another thread, whose new entry this erase would then remove. An unknown address
        // comes back unchanged, with the error set.
        if (ce::kernel::blocks().erase(block) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return block;
        }
    }
    std::free(block);
    return nullptr;
}

// Gives 0 both for an unknown address and for a live block of 0 bytes.
std::size_t LocalSize(HLOCAL block) { return ce::kernel::localBlockSize(block).value_or(0); }

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) { return static_cast<HGLOBAL>(LocalAlloc(flags, bytes)); }
LPVOID GlobalLock(HGLOBAL block) { return ce::kernel::localBlockSize(block) ? block : nullptr; }
BOOL GlobalUnlock(HGLOBAL block) { return ce::kernel::localBlockSize(block) ? TRUE : FALSE; }
HGLOBAL GlobalFree(HGLOBAL block) { return static_cast<HGLOBAL>(LocalFree(block)); }
std::size_t GlobalSize(HGLOBAL block) { return LocalSize(block); }
