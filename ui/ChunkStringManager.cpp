#include "ui/ChunkStringManager.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace vela {
namespace {

struct Chunk {
    // The blocks still to be freed. While a thread carves from the chunk it holds a large credit instead,
    // and counts what it carves and frees itself without atomic updates; it settles when it moves on.
    std::atomic<std::int32_t> live;
    std::size_t used; // bytes carved out of the room after the header
    std::size_t room;

    std::byte* bytes() { return reinterpret_cast<std::byte*>(this + 1); }
};

// Every block starts with its chunk, then the text's header and characters.
struct BlockHead {
    Chunk* chunk;
    StringData data;
};
static_assert(offsetof(BlockHead, data) == sizeof(Chunk*), "the header follows the chunk's address");
static_assert(sizeof(Chunk) % alignof(BlockHead) == 0, "the first block is aligned");

constexpr std::size_t kBlockAlign = alignof(BlockHead);
// More than the blocks a chunk can hold, so that frees by other threads never bring it to zero.
constexpr std::int32_t kCredit = std::int32_t{1} << 30;

BlockHead* headOf(StringData* block) {
    return reinterpret_cast<BlockHead*>(reinterpret_cast<std::byte*>(block) - offsetof(BlockHead, data));
}

// Bytes of a block for `characters` and the NUL, rounded up to keep the next block aligned; 0 when that
// does not fit an int.
std::size_t blockBytes(int characters, int characterSize) {
    if (characters < 0 || characterSize <= 0) return 0;
    const auto units = static_cast<std::size_t>(characters) + 1;
    if (units > static_cast<std::size_t>(std::numeric_limits<int>::max()) / static_cast<std::size_t>(characterSize))
        return 0;
    const std::size_t bytes =
        offsetof(BlockHead, data) + sizeof(StringData) + units * static_cast<std::size_t>(characterSize);
    return (bytes + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
}

Chunk* newChunk(std::size_t room, std::int32_t live) {
    void* memory = std::malloc(sizeof(Chunk) + room);
    if (memory == nullptr) return nullptr;
    return new (memory) Chunk{{live}, 0, room};
}

void release(Chunk* chunk, std::int32_t count) {
    if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        chunk->~Chunk();
        std::free(chunk);
    }
}

// The chunk the thread carves from, with what the thread itself has carved out of it and freed.
struct Filling {
    Chunk* chunk = nullptr;
    std::int32_t carved = 0;
    std::int32_t freed = 0;

    Filling() = default;
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    ~Filling() { leave(); }

    // Every block carved out of it has been freed, by this thread or another.
    bool empty() const { return carved - freed == kCredit - chunk->live.load(std::memory_order_acquire); }
    // Gives the credit back but for the blocks still out; the chunk goes if there are none.
    void leave() {
        if (chunk != nullptr) release(chunk, kCredit - (carved - freed));
        chunk = nullptr;
    }
};
thread_local Filling filling;

// Room for `bytes` in the thread's chunk, a new one started when it has too little.
Chunk* chunkWithRoom(std::size_t bytes) {
    Chunk* chunk = filling.chunk;
    if (chunk != nullptr && filling.empty()) {
        // Nobody else can reach a chunk none of whose blocks is left.
        chunk->live.store(kCredit, std::memory_order_relaxed);
        chunk->used = 0;
        filling.carved = filling.freed = 0;
    }
    if (chunk != nullptr && chunk->room - chunk->used >= bytes) return chunk;
    Chunk* fresh = newChunk(ChunkStringManager::kChunkBytes, kCredit);
    if (fresh == nullptr) return nullptr;
    filling.leave();
    filling.chunk = fresh;
    filling.carved = filling.freed = 0;
    return fresh;
}

} // namespace

ChunkStringManager::ChunkStringManager() : index_(registerStringManager(this)) {}

StringData* ChunkStringManager::Allocate(int characters, int characterSize) {
    const std::size_t bytes = blockBytes(characters, characterSize);
    if (bytes == 0) return nullptr;
    Chunk* chunk = nullptr;
    BlockHead* head = nullptr;
    if (bytes > kOwnChunkBytes) {
        chunk = newChunk(bytes, 1);
        if (chunk == nullptr) return nullptr;
        head = reinterpret_cast<BlockHead*>(chunk->bytes());
    } else {
        chunk = chunkWithRoom(bytes);
        if (chunk == nullptr) return nullptr;
        head = reinterpret_cast<BlockHead*>(chunk->bytes() + chunk->used);
        chunk->used += bytes;
        ++filling.carved;
    }
    head->chunk = chunk;
    head->data = StringData{index_, 0, characters, 1};
    head->data.chars()[0] = 0;
    return &head->data;
}

void ChunkStringManager::Free(StringData* block) {
    if (block == nullptr) return;
    Chunk* chunk = headOf(block)->chunk;
    if (chunk == filling.chunk)
        ++filling.freed;
    else
        release(chunk, 1);
}

StringData* ChunkStringManager::Reallocate(StringData* block, int characters, int characterSize) {
    StringData* grown = defaultStringManager().Allocate(characters, characterSize);
    if (grown == nullptr) return nullptr;
    const int keep = std::min(block->length, characters);
    std::copy_n(block->chars(), keep, grown->chars());
    grown->length = keep;
    grown->chars()[keep] = 0;
    Free(block);
    return grown;
}

StringData* ChunkStringManager::GetNilString() {
    return defaultStringManager().GetNilString();
}

StringManager* ChunkStringManager::Clone() {
    return &defaultStringManager();
}

ChunkStringManager& chunkStringManager() {
    static ChunkStringManager manager;
    return manager;
}

} // namespace vela
