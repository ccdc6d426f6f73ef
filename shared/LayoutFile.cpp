#include "shared/LayoutFile.h"

#include "shared/FileFormats.h"
#include "ui/Exception.h"

#include <memory>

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
    // Read into a model of our own and take it over only when the whole file has been read, so that a
    // damaged file leaves the layout being edited as it was.
    auto read = std::make_unique<KeyLayout>();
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
                stream.readText(read->comment[set][vk]);
                stream.readText(read->string[set][vk]);
            }
        }
    } catch (...) {
        at.part = entryPart(entrySet, entryVk);
        throw;
    }
    if (entrySet >= 0) at.part = entryPart(entrySet, entryVk);
    model = std::move(*read);
}

} // namespace tapvane
