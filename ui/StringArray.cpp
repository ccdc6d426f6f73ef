#include "ui/StringArray.h"

#include <cstdlib>

namespace vela {

bool StringArray::resize(std::int64_t slots) {
    if (slots > kMaxCapacity) return false;
    void* block = std::realloc(elements, static_cast<std::size_t>(slots) * sizeof(char16_t*));
    if (block == nullptr) return false;
    elements = static_cast<char16_t**>(block);
    capacity = static_cast<std::int32_t>(slots);
    return true;
}

bool StringArray::makeRoom() {
    if ((count & kRefusedCountBit) != 0) return false;
    if (count != capacity) return true;
    return resize(capacity == 0 ? 1 : std::int64_t{capacity} * 2);
}

bool StringArray::append(const String& text) {
    if (!makeRoom()) return false;
    elements[count++] = String::retain(text);
    return true;
}

bool StringArray::appendDetached(char16_t* chars) {
    if (!makeRoom()) return false;
    elements[count++] = chars;
    return true;
}

bool StringArray::reserve(std::int32_t total) {
    if ((count & kRefusedCountBit) != 0) return false;
    return total <= capacity || resize(total);
}

String StringArray::at(std::int32_t i) const {
    return String::share(elements[i]);
}

std::u16string_view StringArray::view(std::int32_t i) const {
    // The view adds no reference: it is valid only while the block lives unchanged.
    const StringData* block = StringData::of(elements[i]);
    return {block->chars(), static_cast<std::size_t>(block->length)};
}

void StringArray::removeAll() {
    for (std::int32_t i = 0; i < count; ++i)
        String::releaseChars(elements[i]);
    std::free(elements);
    elements = nullptr;
    count = 0;
    capacity = 0;
}

} // namespace vela
