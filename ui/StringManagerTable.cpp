// The process-wide table of string managers. It is built into a library of its own that every deliverable
// loads, so that there is exactly one table however many copies of the text type a process holds.
#include "ui/AtlException.h"
#include "ui/StringManager.h"

#include <array>
#include <atomic>
#include <mutex>

namespace vela {
namespace {

constexpr std::size_t kMaxStringManagers = 32;

struct Table {
    std::mutex mutex;
    std::array<std::atomic<StringManager*>, kMaxStringManagers> slots{};
    std::atomic<std::uint32_t> used{0};
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

std::uint32_t registerStringManager(StringManager* manager) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const std::uint32_t used = t.used.load();
    for (std::uint32_t i = 0; i < used; ++i) {
        if (t.slots[i].load() == manager) return i;
    }
    if (used == kMaxStringManagers) throw CAtlException(E_OUTOFMEMORY);
    t.slots[used].store(manager);
    t.used.store(used + 1);
    return used;
}

StringManager* stringManagerAt(std::uint32_t index) {
    Table& t = table();
    if (index >= t.used.load()) return nullptr;
    return t.slots[index].load();
}

} // namespace vela
