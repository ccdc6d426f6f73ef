// A string manager for the many short texts read from a file: their blocks are carved out of shared chunks,
// one allocation a chunk instead of one a text. A chunk is freed with the last of its texts, but each thread
// keeps the one it carves from, and carves it again from the start once its texts are gone. A text that is
// changed or copied for writing goes to the heap manager.
#pragma once

#include "ui/StringManager.h"

#include <cstddef>
#include <cstdint>

namespace vela {

class ChunkStringManager final : public StringManager {
public:
    // The room a chunk has for blocks; a block that would take more than an eighth of it gets a chunk of
    // its own, so that one long text does not waste the rest of a shared one.
    static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;
    static constexpr std::size_t kOwnChunkBytes = kChunkBytes / 8;

    ChunkStringManager();
    ChunkStringManager(const ChunkStringManager&) = delete;
    ChunkStringManager& operator=(const ChunkStringManager&) = delete;

    // Carved out of the calling thread's chunk, from any thread.
    StringData* Allocate(int characters, int characterSize) override;
    // From any thread; the chunk goes when its last block does.
    void Free(StringData* block) override;
    // The heap manager's block, the text copied over, this one freed.
    StringData* Reallocate(StringData* block, int characters, int characterSize) override;
    StringData* GetNilString() override;
    StringManager* Clone() override;

    std::uint32_t index() const { return index_; }

private:
    std::uint32_t index_;
};

// This deliverable's own, beside its heap manager.
ChunkStringManager& chunkStringManager();

} // namespace vela
