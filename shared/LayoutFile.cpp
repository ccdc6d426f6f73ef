#include "shared/LayoutFile.h"

#include "shared/FileFormats.h"
#include "ui/Exception.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace tapvane {
namespace {

void writeKeyCode(StreamWriter& stream, KeyCode code) {
    std::uint8_t bytes[kKeyCodeSize];
    storeKeyCode(bytes, code);
    stream.write(bytes, sizeof bytes);
}

// A code that the file ends inside keeps the bytes that were there: the end shows at the next text.
KeyCode readKeyCode(StreamReader& stream) {
    std::uint8_t bytes[kKeyCodeSize] = {};
    stream.read(bytes, sizeof bytes);
    return loadKeyCode(bytes);
}

std::u16string entryPart(int set, int vk) {
    return vela::String::format(u"the entry of key 0x%X in set %u",
                                {static_cast<std::uint64_t>(vk), static_cast<std::uint64_t>(set)})
        .toU16();
}

// The texts of a layout being read, in one block in entry order, with the length of each: the model's own
// texts take them over only once the whole file has read.
struct ReadTexts {
    std::u16string units;
    std::vector<std::uint32_t> lengths; // comment, string, for each defined key of set 0 and of set 1
};

int definedKeys(const KeyTables& tables) {
    int defined = 0;
    for (const auto& types : tables.keyType)
        defined += static_cast<int>(std::count_if(types.begin(), types.end(), [](std::uint8_t t) { return t != 0; }));
    return defined;
}

// Room for the texts of `defined` keys, as far as what is left of the file can hold them: a damaged file
// must not take memory that no text fills.
void reserveTexts(ReadTexts& texts, int defined, DWORD available) {
    const std::size_t units = std::min<std::size_t>(available / sizeof(char16_t),
                                                    std::size_t{2} * static_cast<std::size_t>(defined) *
                                                        kMaxKeyStringLength);
    try {
        texts.units.reserve(units);
        texts.lengths.reserve(std::size_t{2} * static_cast<std::size_t>(defined));
    } catch (const std::bad_alloc&) {
        throw vela::OutOfMemoryException(units * sizeof(char16_t), kLayoutSource, __LINE__);
    }
}

// The model takes over the layout read. Its texts are written into the room they already have, so that
// reading a layout again allocates only for texts longer than before; that room is made first, so that
// memory running short leaves the model as it was.
void takeOver(KeyLayout& model, const KeyTables& tables, const ReadTexts& texts) {
    try {
        std::size_t i = 0;
        for (int set = 0; set < kKeySets; ++set) {
            for (int vk = 0; vk < kVirtualKeys; ++vk) {
                if (!tables.defined(set, vk)) continue;
                model.comment[set][vk].reserve(texts.lengths[i++]);
                model.string[set][vk].reserve(texts.lengths[i++]);
            }
        }
    } catch (const std::bad_alloc&) {
        throw vela::OutOfMemoryException(texts.units.size() * sizeof(char16_t), kLayoutSource, __LINE__);
    }
    std::size_t i = 0;
    const char16_t* units = texts.units.data();
    const auto next = [&](std::u16string& text) {
        text.assign(units, texts.lengths[i]);
        units += texts.lengths[i++];
    };
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            if (tables.defined(set, vk)) {
                next(model.comment[set][vk]);
                next(model.string[set][vk]);
            } else {
                model.comment[set][vk].clear();
                model.string[set][vk].clear();
            }
        }
    }
    static_cast<KeyTables&>(model) = tables;
}

} // namespace

void writeLayout(const KeyLayout& model, StreamWriter& stream) {
    stream.write(kLayoutMagic.data(), static_cast<DWORD>(kLayoutMagic.size()));
    stream.writeU16(kLayoutVersion);
    stream.writeByte(model.shiftKey);
    stream.writeByte(model.reserved);
    for (const auto& types : model.keyType)
        stream.write(types.data(), kVirtualKeys);
    stream.write(model.fakeFlag.data(), kVirtualKeys);
    stream.write(model.fakeCode.data(), kVirtualKeys);
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            if (!model.defined(set, vk)) continue;
            writeKeyCode(stream, model.shiftCode[set][vk]);
            writeKeyCode(stream, model.optionCode[set][vk]);
            stream.writeString(model.comment[set][vk]);
            stream.writeString(model.string[set][vk]);
        }
    }
}

void readLayout(KeyLayout& model, StreamReader& stream, LayoutReading* reading) {
    LayoutReading own;
    LayoutReading& at = reading != nullptr ? *reading : own;
    // Read into tables and texts of our own, taken over only when the whole file has been read, so that a
    // damaged file leaves the layout being edited as it was.
    auto read = std::make_unique<KeyTables>();
    at.part = u"the file's heading";
    std::uint8_t magic[kLayoutMagic.size()] = {};
    if (stream.read(magic, sizeof magic) != sizeof magic ||
        !std::equal(kLayoutMagic.begin(), kLayoutMagic.end(), magic)) {
        throw vela::IOException(kInvalidLayoutMessage, kLayoutSource, __LINE__);
    }
    at.version = stream.readU16(); // not checked: the caller decides what a later version means
    at.part = u"the key tables";
    stream.read(&read->shiftKey, 1);
    stream.read(&read->reserved, 1);
    for (auto& types : read->keyType)
        stream.read(types.data(), kVirtualKeys);
    stream.read(read->fakeFlag.data(), kVirtualKeys);
    stream.read(read->fakeCode.data(), kVirtualKeys);
    ReadTexts texts;
    reserveTexts(texts, definedKeys(*read), stream.available());
    // The entry is named only once reading stops there or the file ends: naming each one as it is read
    // would cost more than reading it.
    int entrySet = -1;
    int entryVk = -1;
    try {
        for (int set = 0; set < kKeySets; ++set) {
            for (int vk = 0; vk < kVirtualKeys; ++vk) {
                if (!read->defined(set, vk)) continue;
                entrySet = set;
                entryVk = vk;
                read->shiftCode[set][vk] = readKeyCode(stream);
                read->optionCode[set][vk] = readKeyCode(stream);
                texts.lengths.push_back(stream.appendText(texts.units));
                texts.lengths.push_back(stream.appendText(texts.units));
            }
        }
    } catch (...) {
        at.part = entryPart(entrySet, entryVk);
        throw;
    }
    if (entrySet >= 0) at.part = entryPart(entrySet, entryVk);
    takeOver(model, *read, texts);
}

} // namespace tapvane
