// String managers: who allocates, grows and frees the blocks of the text type. Every block names its manager
// by an index into one process-wide table, so a text made by one deliverable can be released by another.
#pragma once

#include <cstdint>

namespace vela {

// The header in front of the first character of every text; the characters and a NUL follow it.
struct StringData {
    std::uint32_t manager; // index of the allocating manager in the process-wide table
    std::int32_t length;   // characters, without the NUL
    std::int32_t capacity; // characters, without the NUL
    std::int32_t refs;     // changed atomically; the block is freed when it drops to zero or below

    char16_t* chars() { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* chars() const { return reinterpret_cast<const char16_t*>(this + 1); }
    static StringData* of(const char16_t* chars) {
        return reinterpret_cast<StringData*>(const_cast<char16_t*>(chars)) - 1;
    }
};
static_assert(sizeof(StringData) == 16, "four 32-bit fields lie in front of the characters");

// The manager interface, its operations in slot order.
class StringManager {
public:
    // A block with count 1, length 0 and room for at least `characters`; nullptr when memory is short.
    virtual StringData* Allocate(int characters, int characterSize) = 0;
    virtual void Free(StringData* block) = 0;
    // The block grown to at least `characters`; nullptr (and the old block untouched) when memory is short.
    virtual StringData* Reallocate(StringData* block, int characters, int characterSize) = 0;
    // The shared empty block, its count incremented.
    virtual StringData* GetNilString() = 0;
    // The manager to allocate copies with.
    virtual StringManager* Clone() = 0;

protected:
    ~StringManager() = default;
};

// Enters a manager into the process-wide table and answers its index; a manager entered before keeps its
// index. Throws CAtlException(E_OUTOFMEMORY) when the table is full.
std::uint32_t registerStringManager(StringManager* manager);
// The manager of an index, or nullptr for an index that names none.
StringManager* stringManagerAt(std::uint32_t index);

// A manager on the C runtime heap, which every deliverable of the device shares.
class HeapStringManager final : public StringManager {
public:
    HeapStringManager();
    HeapStringManager(const HeapStringManager&) = delete;
    HeapStringManager& operator=(const HeapStringManager&) = delete;

    StringData* Allocate(int characters, int characterSize) override;
    void Free(StringData* block) override;
    StringData* Reallocate(StringData* block, int characters, int characterSize) override;
    StringData* GetNilString() override;
    StringManager* Clone() override { return this; }

    std::uint32_t index() const { return index_; }

private:
    struct NilBlock {
        StringData header;
        char16_t terminator;
    };
    std::uint32_t index_;
    NilBlock nil_;
};

// This deliverable's own manager: every deliverable that compiles the text type gets one of its own.
HeapStringManager& defaultStringManager();

} // namespace vela
