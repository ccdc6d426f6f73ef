/*
 * Moves one key between a layout's tables and a free-standing entry that a dialog can edit. Codes,
 * texts and type are kept per set and key, while the fake key is kept per key alone. Storing picks
 * the set from the entry itself, so an edited key can land in another slot than the one it was
 * read from. The caller compares the returned key with the old one and clears the old slot when
 * they differ.
 */
#include "config/editor/KeyEntry.h"

namespace tapvane::editor {

KeyEntry freshKeyEntry() {
    KeyEntry entry;
    entry.keyType = static_cast<std::uint8_t>(CodeType::Char);
    entry.shiftCode = {static_cast<std::uint16_t>(CodeType::Char), 0};
    entry.optionCode = {static_cast<std::uint16_t>(CodeType::Char), 0};
    return entry;
}

KeyEntry keyEntryOf(const KeyLayout& layout, KeyRef key) {
    const auto s = static_cast<std::size_t>(key.set), vk = static_cast<std::size_t>(key.vk);
    KeyEntry entry;
    entry.keyType = layout.keyType[s][vk];
    entry.vk = static_cast<std::uint8_t>(key.vk);
    entry.fakeFlag = layout.fakeFlag[vk];
    entry.fakeCode = layout.fakeCode[vk];
    entry.shifted = static_cast<std::uint8_t>(key.set);
    entry.shiftCode = layout.shiftCode[s][vk];
    entry.optionCode = layout.optionCode[s][vk];
    entry.comment = layout.comment[s][vk];
    entry.string = layout.string[s][vk];
    return entry;
}

int targetSet(const KeyEntry& entry) {
    return entry.keyType == static_cast<std::uint8_t>(CodeType::Char) && entry.shifted != 0 ? 1 : 0;
}

std::optional<KeyRef> storeKeyEntry(KeyLayout& layout, KeyEntry entry) {
    // Returns before any table is touched; KeyListDialog::onEditRow sees nothing differ from the
    // edited key and removes that key.
    if (entry.vk == 0) return std::nullopt;
    if (entry.keyType != static_cast<std::uint8_t>(CodeType::Char)) entry.shifted = 0;
    const KeyRef key{targetSet(entry), entry.vk};
    const auto s = static_cast<std::size_t>(key.set), vk = static_cast<std::size_t>(key.vk);
    layout.keyType[s][vk] = entry.keyType;
    layout.comment[s][vk] = std::move(entry.comment);
    layout.string[s][vk] = std::move(entry.string);
    layout.shiftCode[s][vk] = entry.shiftCode;
    layout.optionCode[s][vk] = entry.optionCode;
    // Both sets share this slot: storing shifted A (vk 0x41) also changes the fake key of
    // unshifted a.
    layout.fakeFlag[vk] = entry.fakeFlag;
    layout.fakeCode[vk] = entry.fakeCode;
    return key;
}

} // namespace tapvane::editor
