#pragma once

#include "shared/KeyCode.h"
#include "tests/platform/storage/TempDeviceRoot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tapvane::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh device root per test, with files written and read as byte vectors.
class DeviceFiles : public TempDeviceRoot {
protected:
    static bool put(const std::u16string& path, const Bytes& bytes) {
        return putFile(path, std::string(bytes.begin(), bytes.end()));
    }
    static Bytes get(const std::u16string& path) {
        const auto bytes = getFile(path);
        return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes{};
    }
};

// Builds file contents field by field, little-endian.
class ByteBuilder {
public:
    ByteBuilder& raw(std::initializer_list<std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    ByteBuilder& raw(const Bytes& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ByteBuilder& u16(std::uint16_t v) {
        return raw({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    }
    ByteBuilder& u32(std::uint32_t v) {
        return raw({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                    static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
    }
    ByteBuilder& fill(std::size_t count, std::uint8_t value) {
        bytes_.insert(bytes_.end(), count, value);
        return *this;
    }
    // A serialized string of the UTF-16 form.
    ByteBuilder& text(std::u16string_view units) {
        raw({0xC2}).u32(static_cast<std::uint32_t>(units.size()));
        for (char16_t u : units)
            u16(u);
        return *this;
    }
    // One key entry of a layout file: the two codes, the comment and the string.
    ByteBuilder& entry(KeyCode shift, KeyCode option, std::u16string_view comment,
                       std::u16string_view string) {
        return u16(shift.type).u16(shift.code).u16(option.type).u16(option.code).text(comment).text(string);
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

} // namespace tapvane::test
