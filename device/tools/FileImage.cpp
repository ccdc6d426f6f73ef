#include "device/tools/FileImage.h"

#include "device/tools/TextSyntax.h"
#include "shared/FileFormats.h"

#include <algorithm>
#include <limits>

namespace tapvane::tools {
namespace {

std::string counted(std::uint64_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// Reads a file front to back; every fault names its offset and what was being read.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t offset() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }

    std::span<const std::uint8_t> take(std::size_t count, const std::string& what) {
        // Checked before the offset moves, so the fault names where the piece begins and not where
        // the file ends. The piece itself is a view into the caller's bytes and lasts only as long
        // as they do.
        if (count > left()) fail("file ends inside " + what);
        auto piece = bytes_.subspan(at_, count);
        at_ += count;
        return piece;
    }
    std::uint16_t u16(const std::string& what) { return loadU16(take(2, what).data()); }
    KeyCode keyCode(const std::string& what) { return loadKeyCode(take(kKeyCodeSize, what).data()); }

    FileText text(const std::string& what) {
        const std::size_t start = at_;
        const auto header = take(kStringHeaderSize, what);
        const std::uint8_t tag = header[0];
        if (tag != kStringTagUtf16 && tag != kStringTagBytes) {
            at_ = start;
            fail(what + " has the tag " + hex(tag, 2) + ", neither 0xC2 (UTF-16) nor 0x0F (8-bit)");
        }
        const std::uint64_t length = loadU32(header.data() + 1);
        const std::uint64_t size = tag == kStringTagUtf16 ? 2 * length : length;
        if (size > left()) {
            at_ = start;
            fail(what + " claims " + counted(length, tag == kStringTagUtf16 ? "character" : "byte") +
                 ", more than the " + counted(left() - kStringHeaderSize, "byte") + " left in the file");
        }
        FileText text{tag == kStringTagUtf16 ? FileText::Form::Utf16 : FileText::Form::Bytes, {}};
        const auto body = take(static_cast<std::size_t>(size), what);
        text.units.resize(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < text.units.size(); ++i) {
            text.units[i] = text.form == FileText::Form::Utf16 ? loadU16(body.data() + 2 * i) : body[i];
        }
        return text;
    }
    void expectEnd(const std::string& after) {
        if (left() != 0) fail(counted(left(), "extra byte") + " after " + after);
    }
    [[noreturn]] void fail(const std::string& message) const { failAt(at_, message); }
    [[noreturn]] static void failAt(std::size_t offset, const std::string& message) {
        throw FormatError("offset " + std::to_string(offset) + ": " + message);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Low byte first: 0x1234 is written as 34 12.
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putKeyCode(std::vector<std::uint8_t>& out, KeyCode c) {
    putU16(out, c.type);
    putU16(out, c.code);
}

// The stored length counts units, not bytes: a UTF-16 text of three units stores 3 and is followed
// by six bytes, an 8-bit text of three units by three bytes.
void putText(std::vector<std::uint8_t>& out, const FileText& text) {
    const bool wide = text.form == FileText::Form::Utf16;
    out.push_back(wide ? kStringTagUtf16 : kStringTagBytes);
    std::uint8_t length[4];
    storeU32(length, static_cast<std::uint32_t>(text.units.size()));
    out.insert(out.end(), length, length + 4);
    for (char16_t unit : text.units) {
        if (wide) {
            putU16(out, unit);
        } else {
            // Keeps the low byte only, which relies on the units of the 8-bit form staying within
            // 0..255, as ByteCursor::text produces them.
            out.push_back(static_cast<std::uint8_t>(unit));
        }
    }
}

std::string keyName(int set, int vk) {
    return std::string("key ") + keySetName(set) + " " + hex(vk, 2);
}

} // namespace

std::string tooLongKeyString(std::size_t length) {
    return counted(length, "character") + ", more than the " + std::to_string(kMaxKeyStringLength) +
           " a key's string can have (the service keeps its length in one byte)";
}

const char* keySetName(int set) {
    return set == 0 ? "normal" : "shifted";
}

LayoutImage parseLayoutImage(std::span<const std::uint8_t> bytes) {
    ByteCursor in(bytes);
    LayoutImage image;
    const auto magic = in.take(kLayoutMagic.size(), "the magic");
    if (!std::equal(magic.begin(), magic.end(), kLayoutMagic.begin())) {
        throw FormatError("offset 0: not a layout file (the magic \"TPVN Lite Keys Layout\" is missing)");
    }
    image.version = in.u16("the version");
    image.shiftKey = in.take(1, "the shift key")[0];
    image.reserved = in.take(1, "the reserved byte")[0];
    for (auto* table : {&image.keyType[0], &image.keyType[1], &image.fakeFlag, &image.fakeCode}) {
        const auto piece = in.take(kVirtualKeys, "the key tables");
        std::copy(piece.begin(), piece.end(), table->begin());
    }
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            if (image.keyType[set][vk] == 0) continue;
            const std::string key = keyName(set, vk);
            auto& entry = image.entries[set][vk];
            entry.shiftCode = in.keyCode("the shift code of " + key);
            entry.optionCode = in.keyCode("the option code of " + key);
            entry.comment = in.text("the comment of " + key);
            const std::size_t at = in.offset();
            entry.string = in.text("the string of " + key);
            if (entry.string.units.size() > kMaxKeyStringLength)
                in.failAt(at, "the string of " + key + " has " + tooLongKeyString(entry.string.units.size()));
        }
    }
    in.expectEnd("the last key entry");
    return image;
}

std::vector<std::uint8_t> layoutImageBytes(const LayoutImage& image) {
    std::vector<std::uint8_t> out(kLayoutMagic.begin(), kLayoutMagic.end());
    putU16(out, image.version);
    out.push_back(image.shiftKey);
    out.push_back(image.reserved);
    for (const auto* table : {&image.keyType[0], &image.keyType[1], &image.fakeFlag, &image.fakeCode}) {
        out.insert(out.end(), table->begin(), table->end());
    }
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            // The same test as in parseLayoutImage: whatever an entry of type 0 holds in memory is
            // not written.
            if (image.keyType[set][vk] == 0) continue;
            const auto& entry = image.entries[set][vk];
            putKeyCode(out, entry.shiftCode);
            putKeyCode(out, entry.optionCode);
            putText(out, entry.comment);
            putText(out, entry.string);
        }
    }
    return out;
}

SettingsImage parseSettingsImage(std::span<const std::uint8_t> bytes) {
    ByteCursor in(bytes);
    SettingsImage image;
    const auto record = in.take(kSettingsRecordSize, "the 48-byte record");
    image.record =
        decode(std::span<const std::uint8_t, kSettingsRecordSize>(record.data(), kSettingsRecordSize));
    if (in.left() == 0) return image;
    if (image.record.version == kSettingsVersionWithoutList)
        in.expectEnd("the record of a version-1 file, which has no exception list");
    const std::uint16_t count = in.u16("the count of exception texts");
    auto& texts = image.exceptions.emplace();
    for (std::uint16_t i = 0; i < count; ++i) {
        texts.push_back(in.text(std::string(i % 2 == 0 ? "the name" : "the path") + " of application " +
                                std::to_string(i / 2 + 1)));
    }
    in.expectEnd("the last exception text");
    return image;
}

std::vector<std::uint8_t> settingsImageBytes(const SettingsImage& image) {
    const auto record = encode(image.record);
    std::vector<std::uint8_t> out(record.begin(), record.end());
    if (!image.exceptions) return out;
    putU16(out, static_cast<std::uint16_t>(image.exceptions->size()));
    for (const auto& text : *image.exceptions)
        putText(out, text);
    return out;
}

} // namespace tapvane::tools
