// The text type: a reference-counted UTF-16 string, one pointer wide. The pointer addresses the first
// character; the block's StringData header lies directly in front of it. Copies share the block until one
// of them is changed.
#pragma once

#include "ui/StringManager.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vela {

// One argument of String::format: a text for %s, a signed number for %d, an unsigned one for %u and %X.
using FormatArgument = std::variant<std::u16string_view, std::int64_t, std::uint64_t>;

class String {
public:
    String();
    explicit String(StringManager& manager);
    String(std::u16string_view text); // NOLINT(google-explicit-constructor): texts convert freely
    String(const char16_t* text) : String(std::u16string_view(text)) {}
    String(std::u16string_view text, StringManager& manager);
    String(const String& other);
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(std::u16string_view text);
    ~String();

    // Text in the device's 8-bit code page (Windows-1252).
    static String fromCodePage(std::span<const std::uint8_t> bytes);
    // printf-style: %s, %d, %u, %X and %%. A pattern that does not match its arguments throws E_INVALIDARG.
    static String format(std::u16string_view pattern, std::initializer_list<FormatArgument> arguments);

    int length() const { return data()->length; }
    bool isEmpty() const { return length() == 0; }
    const char16_t* c_str() const { return chars_; }
    std::u16string_view view() const { return {chars_, static_cast<std::size_t>(length())}; }
    operator std::u16string_view() const { return view(); } // NOLINT(google-explicit-constructor)
    std::u16string toU16() const { return std::u16string(view()); }

    // Room for at least `minimumCapacity` characters that the caller may write; the text gets a block of its
    // own first. releaseBuffer then cuts the text back to `newLength`, or to its first NUL when it is -1.
    char16_t* getBuffer(int minimumCapacity);
    void releaseBuffer(int newLength = -1);

    String& append(std::u16string_view text);
    String& operator+=(std::u16string_view text) { return append(text); }
    void empty();

    friend bool operator==(const String& a, std::u16string_view b) { return a.view() == b; }

    // The raw form that crosses between deliverables (StringArray): one counted reference per pointer.
    // detach hands this text's reference to the caller; adopt takes one over; share and retain add one.
    char16_t* detach();
    static String adopt(char16_t* chars);
    static String share(char16_t* chars);
    static char16_t* retain(const String& text);
    static void releaseChars(char16_t* chars);

    int refCount() const { return data()->refs; }
    StringManager* manager() const { return stringManagerAt(data()->manager); }

private:
    struct Adopt {};
    String(char16_t* chars, Adopt) : chars_(chars) {}

    StringData* data() const { return StringData::of(chars_); }
    // Gives the text a block of its own with room for `capacity` characters, keeping its first characters.
    void prepareWrite(int capacity);
    void assign(std::u16string_view text);

    char16_t* chars_;
};
static_assert(sizeof(String) == sizeof(void*), "a string object is one pointer wide");

} // namespace vela
