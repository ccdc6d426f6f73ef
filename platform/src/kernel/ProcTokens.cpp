/*
 * Maps window procedures to 32-bit tokens and back. `tokens` finds the token a procedure already
 * has and `procs` holds the procedures by token index; both grow together under one mutex and
 * never shrink, so a token stays valid.
 */
#include "kernel/ProcTokens.h"

#include <map>
#include <mutex>
#include <vector>

namespace ce::kernel {
namespace {

// Tokens lie in a range no host code address uses: a tag in the high bits, an index below.
constexpr std::uint32_t TOKEN_TAG = 0x0E000000;
constexpr std::uint32_t TOKEN_MASK = 0xFF000000;

std::mutex mutex;
std::vector<WNDPROC> procs;
std::map<WNDPROC, LONG> tokens;

} // namespace

bool isProcToken(LONG_PTR value) {
    auto v = static_cast<std::uintptr_t>(value);
    return v <= 0xFFFFFFFFu && (v & TOKEN_MASK) == TOKEN_TAG;
}

LONG procToken(WNDPROC proc) {
    if (proc == nullptr) return 0;
    std::lock_guard lock(mutex);
    auto it = tokens.find(proc);
    if (it != tokens.end()) return it->second;
    auto token = static_cast<LONG>(TOKEN_TAG | static_cast<std::uint32_t>(procs.size() * 4 + 4));
    procs.push_back(proc);
    tokens.emplace(proc, token);
    return token;
}

WNDPROC procFromValue(LONG_PTR value) {
    if (value == 0) return nullptr;
    if (!isProcToken(value)) return reinterpret_cast<WNDPROC>(value);
    std::lock_guard lock(mutex);
    // The first procedure's 0x0E000004 gives index 0, the second's 0x0E000008 index 1. The bare
    // tag wraps to 0x3FFFFFFF, which is past the end and answers null.
    std::size_t index = ((static_cast<std::uint32_t>(value) & ~TOKEN_MASK) - 4) / 4;
    return index < procs.size() ? procs[index] : nullptr;
}

} // namespace ce::kernel
