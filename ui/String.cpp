#include "ui/String.h"

#include "ui/AtlException.h"

#include <ce/nls.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>

namespace vela {
namespace {

std::atomic_ref<std::int32_t> refsOf(StringData* block) {
    return std::atomic_ref<std::int32_t>(block->refs);
}

StringManager& managerOf(const StringData* block) {
    StringManager* manager = stringManagerAt(block->manager);
    if (manager == nullptr) throw CAtlException(E_FAIL);
    return *manager;
}

void release(StringData* block) {
    auto refs = refsOf(block);
    // A count of one is ours alone: no other reference is left through which it could change meanwhile, so
    // the last release needs no atomic update (it still leaves the count at zero, as the update would).
    if (refs.load(std::memory_order_acquire) == 1) {
        refs.store(0, std::memory_order_relaxed);
        managerOf(block).Free(block);
    } else if (refs.fetch_sub(1) - 1 <= 0) {
        managerOf(block).Free(block);
    }
}

char16_t* nilOf(StringManager& manager) {
    return manager.GetNilString()->chars();
}

// Whether `text` points into the characters of `block`, so that writing the block would change it.
bool overlaps(const StringData* block, std::u16string_view text) {
    const char16_t* begin = block->chars();
    const char16_t* end = begin + block->capacity + 1;
    // std::less orders pointers into unrelated memory too, where a plain < gives no dependable
    // answer. The range includes the NUL's place.
    return !text.empty() && std::less_equal<>()(begin, text.data()) && std::less<>()(text.data(), end);
}

int checkedLength(std::size_t length) {
    // Half of the int range leaves room to add the NUL and to grow by half without overflowing an
    // int.
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2))
        throw CAtlException(E_OUTOFMEMORY);
    return static_cast<int>(length);
}

} // namespace

String::String() : chars_(nilOf(defaultStringManager())) {}

String::String(StringManager& manager) : chars_(nilOf(manager)) {}

String::String(std::u16string_view text) : String() {
    assign(text);
}

String::String(std::u16string_view text, StringManager& manager) : String(manager) {
    assign(text);
}

String::String(const String& other) : chars_(retain(other)) {}

String::String(String&& other) noexcept : chars_(other.chars_) {
    other.chars_ = nilOf(*stringManagerAt(data()->manager));
}

String& String::operator=(const String& other) {
    if (chars_ != other.chars_) {
        // The new reference is taken before the old one is released. Texts already on the same
        // block, self-assignment included, skip both steps.
        char16_t* shared = retain(other);
        release(data());
        chars_ = shared;
    }
    return *this;
}

String& String::operator=(String&& other) noexcept {
    // After the swap the old text lives on in `other` until that is changed or destroyed.
    if (this != &other) std::swap(chars_, other.chars_);
    return *this;
}

String& String::operator=(std::u16string_view text) {
    assign(text);
    return *this;
}

String::~String() {
    release(data());
}

void String::assign(std::u16string_view text) {
    // Text from the own block is copied out first, as the steps below may free or overwrite it.
    // The copy lies elsewhere, so the second call does not come here again.
    if (overlaps(data(), text)) {
        const std::u16string copy(text);
        assign(copy);
        return;
    }
    if (text.empty()) {
        empty();
        return;
    }
    const int length = checkedLength(text.size());
    if (data()->refs > 1 || data()->capacity < length) {
        // Nothing of the old text survives, so a shared block is left alone rather than copied.
        StringManager& manager = *managerOf(data()).Clone();
        // The new block is obtained before the old one is released, so a failure leaves the text
        // as it was.
        StringData* fresh = manager.Allocate(length, sizeof(char16_t));
        if (fresh == nullptr) throw CAtlException(E_OUTOFMEMORY);
        release(data());
        chars_ = fresh->chars();
    }
    std::copy(text.begin(), text.end(), chars_);
    data()->length = length;
    chars_[length] = 0;
}

void String::prepareWrite(int capacity) {
    if (capacity < 0) throw CAtlException(E_INVALIDARG);
    StringData* block = data();
    if (block->refs > 1) {
        StringManager& manager = *managerOf(block).Clone();
        // Cuts the text only if `capacity` is below its length; getBuffer and append ask for at
        // least the length, so they keep all of it.
        const int keep = std::min(block->length, capacity);
        StringData* own = manager.Allocate(std::max(capacity, block->length), sizeof(char16_t));
        if (own == nullptr) throw CAtlException(E_OUTOFMEMORY);
        std::copy_n(block->chars(), keep, own->chars());
        own->length = keep;
        own->chars()[keep] = 0;
        release(block);
        chars_ = own->chars();
    } else if (block->capacity < capacity) {
        // Grow by half again at least, so that appending one character at a time stays linear.
        const int grown = std::max(capacity, block->capacity + block->capacity / 2);
        // Only an unshared block may be resized in place, since it can move. From capacity 10, a
        // need of 11 gives max(11, 15) = 15.
        StringData* larger = managerOf(block).Reallocate(block, grown, sizeof(char16_t));
        if (larger == nullptr) throw CAtlException(E_OUTOFMEMORY);
        chars_ = larger->chars();
    }
}

char16_t* String::getBuffer(int minimumCapacity) {
    prepareWrite(std::max(minimumCapacity, length()));
    return chars_;
}

void String::releaseBuffer(int newLength) {
    StringData* block = data();
    if (newLength == -1) {
        newLength = 0;
        // The scan stops at the capacity, so a buffer filled without a NUL still ends inside the
        // block.
        while (newLength < block->capacity && chars_[newLength] != 0)
            ++newLength;
    }
    if (newLength < 0 || newLength > block->capacity) throw CAtlException(E_INVALIDARG);
    if (block->refs > 1) {
        // The nil block, or a buffer that was shared again in the meantime: it is never written.
        if (newLength != block->length) throw CAtlException(E_INVALIDARG);
        return;
    }
    block->length = newLength;
    chars_[newLength] = 0;
}

String& String::append(std::u16string_view text) {
    if (text.empty()) return *this;
    // prepareWrite may move the block and leave `text` pointing at freed memory, so a text from
    // the own block is copied first.
    if (overlaps(data(), text)) {
        const std::u16string copy(text);
        return append(copy);
    }
    const int oldLength = length();
    const int newLength = checkedLength(static_cast<std::size_t>(oldLength) + text.size());
    prepareWrite(newLength);
    std::copy(text.begin(), text.end(), chars_ + oldLength);
    data()->length = newLength;
    chars_[newLength] = 0;
    return *this;
}

void String::empty() {
    StringManager& manager = managerOf(data());
    // The manager and its nil block are fetched before the release, which may free the header that
    // names the manager.
    char16_t* nil = nilOf(manager);
    release(data());
    chars_ = nil;
}

char16_t* String::detach() {
    char16_t* chars = chars_;
    // The reference goes to the caller without a change of count, and this text stays usable as an
    // empty one. The caller gives it back through adopt or releaseChars.
    chars_ = nilOf(managerOf(data()));
    return chars;
}

String String::adopt(char16_t* chars) {
    return String(chars, Adopt{});
}

String String::share(char16_t* chars) {
    // The added reference balances the release in the new text's destructor; adopt adds none
    // because it takes over the caller's.
    refsOf(StringData::of(chars)).fetch_add(1);
    return String(chars, Adopt{});
}

char16_t* String::retain(const String& text) {
    refsOf(text.data()).fetch_add(1);
    return text.chars_;
}

void String::releaseChars(char16_t* chars) {
    if (chars != nullptr) release(StringData::of(chars));
}

String String::fromCodePage(std::span<const std::uint8_t> bytes) {
    String text;
    const int length = checkedLength(bytes.size());
    char16_t* out = text.getBuffer(length);
    // The device's own conversion, the one the service uses for the same files.
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes.data()), length, out, length);
    // The code page has one byte per character, so the byte count is also the text's length.
    // Passing it rather than -1 keeps NULs inside the data.
    text.releaseBuffer(length);
    return text;
}

} // namespace vela
