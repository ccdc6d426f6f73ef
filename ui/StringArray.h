// The growable array of texts in which the configuration program keeps its lists and in which the picker
// library hands its results back. Its three fields are the layout both sides rely on.
#pragma once

#include "ui/String.h"

#include <cstdint>

namespace vela {

struct StringArray {
    // Texts in their raw form (String::detach), each holding one reference; null until the first append.
    char16_t** elements = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;

    static constexpr std::int32_t kRefusedCountBit = 0x40000000; // bit 30
    static constexpr std::int32_t kMaxCapacity = 0x1FFFFFFF;

    StringArray() = default;
    StringArray(const StringArray&) = delete;
    StringArray& operator=(const StringArray&) = delete;
    // The creator owns the array: whatever it still holds is released with it.
    ~StringArray() { removeAll(); }

    // Appends a copy that shares the text's block. False, with nothing stored, when the array is full or
    // cannot grow.
    bool append(const String& text);
    // Appends a text in its raw form (String::detach), taking over the reference it holds, so that no count
    // changes. False when the array is full or cannot grow: the reference is still the caller's then.
    bool appendDetached(char16_t* chars);
    // Room for `total` texts in all, so that appending up to that many never grows the array again. False,
    // with nothing changed, when it would grow past its limits or memory is short.
    bool reserve(std::int32_t total);
    // A copy of element i, which shares its block; i must be below count.
    String at(std::int32_t i) const;
    std::u16string_view view(std::int32_t i) const;
    // Releases every text and frees the element block with the C runtime; the array is empty again.
    void removeAll();

private:
    // Room for one more text, the block doubled when it is full.
    bool makeRoom();
    bool resize(std::int64_t slots);
};

} // namespace vela
