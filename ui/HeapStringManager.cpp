#include "ui/AtlException.h"
#include "ui/StringManager.h"

#include <atomic>
#include <cstdlib>
#include <limits>

namespace vela {
namespace {

// Bytes of a block with room for `characters` and the NUL, or 0 when that does not fit an int.
std::size_t blockBytes(int characters, int characterSize) {
    if (characters < 0 || characterSize <= 0) return 0;
    const auto units = static_cast<std::size_t>(characters) + 1;
    if (units >
        static_cast<std::size_t>(std::numeric_limits<int>::max()) / static_cast<std::size_t>(characterSize))
        return 0;
    return sizeof(StringData) + units * static_cast<std::size_t>(characterSize);
}

} // namespace

HeapStringManager::HeapStringManager() : index_(0), nil_{{0, 0, 0, 2}, 0} {
    // The nil block starts with a count of 2: the manager holds one reference for good, so releasing every
    // text that shares it never brings it to zero.
    index_ = registerStringManager(this);
    nil_.header.manager = index_;
}

StringData* HeapStringManager::Allocate(int characters, int characterSize) {
    const std::size_t bytes = blockBytes(characters, characterSize);
    if (bytes == 0) return nullptr;
    auto* block = static_cast<StringData*>(std::malloc(bytes));
    if (block == nullptr) return nullptr;
    *block = StringData{index_, 0, characters, 1};
    block->chars()[0] = 0;
    return block;
}

void HeapStringManager::Free(StringData* block) {
    if (block == nullptr || block == &nil_.header) return;
    std::free(block);
}

StringData* HeapStringManager::Reallocate(StringData* block, int characters, int characterSize) {
    const std::size_t bytes = blockBytes(characters, characterSize);
    if (bytes == 0 || block == &nil_.header) return nullptr;
    auto* grown = static_cast<StringData*>(std::realloc(block, bytes));
    if (grown == nullptr) return nullptr;
    grown->capacity = characters;
    return grown;
}

StringData* HeapStringManager::GetNilString() {
    std::atomic_ref<std::int32_t>(nil_.header.refs).fetch_add(1);
    return &nil_.header;
}

HeapStringManager& defaultStringManager() {
    static HeapStringManager manager;
    return manager;
}

} // namespace vela
