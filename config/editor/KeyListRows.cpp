/*
 * Turns the layout's tables into list rows on demand, without keeping an index. The row count and
 * the row lookup both walk the defined keys, and the cell text is then read straight from the
 * tables for the key found. Since rows are only positions in that walk, defining or removing a key
 * renumbers the rows after it, and the list needs a new count.
 */
#include "config/editor/KeyListRows.h"

#include "config/editor/KeyNames.h"

namespace tapvane::editor {

int definedKeyCount(const KeyLayout& layout) {
    int count = 0;
    for (const auto& set : layout.keyType)
        for (const std::uint8_t type : set)
            count += type != 0 ? 1 : 0;
    return count;
}

// The index advances only on defined keys. With 0x41 and 0x42 in set 0 and 0x41 in set 1, row 2
// passes the first two and gives {1, 0x41}.
KeyRef rowToKey(const KeyLayout& layout, int row) {
    int index = 0;
    for (int s = 0; s < kKeySets; ++s)
        for (int vk = 0; vk < kVirtualKeys; ++vk)
            if (layout.defined(s, vk) && index++ == row) return {s, vk};
    return {1, 0};
}

std::u16string listCodeText(KeyCode code) {
    switch (static_cast<CodeType>(code.type)) {
    case CodeType::VKey:
        return hexCodeText(code.code);
    // "%c" of the character 0 ends the text at once.
    case CodeType::Char:
        return codeText(code.code, CodeType::Char, false, false);
    case CodeType::None:
        break;
    }
    return {};
}

std::u16string cellText(const KeyLayout& layout, KeyRef key, KeyListColumnId column) {
    const auto s = static_cast<std::size_t>(key.set), vk = static_cast<std::size_t>(key.vk);
    switch (column) {
    case KeyListColumnId::Key: {
        const auto type = static_cast<CodeType>(layout.keyType[s][vk]);
        if (type != CodeType::VKey && type != CodeType::Char) return {};
        // A comment takes the place of the key's own name, for both key types.
        if (!layout.comment[s][vk].empty()) return layout.comment[s][vk];
        return codeText(static_cast<std::uint32_t>(vk), type, true, key.set != 0);
    }
    case KeyListColumnId::Fake:
        // The fake key has no set index, so a key defined in both sets shows the same value in
        // both rows.
        return layout.fakeFlag[vk] != 0 ? hexCodeText(layout.fakeCode[vk]) : std::u16string();
    case KeyListColumnId::Shift:
        return listCodeText(layout.shiftCode[s][vk]);
    case KeyListColumnId::Option:
        return listCodeText(layout.optionCode[s][vk]);
    case KeyListColumnId::String:
        return layout.string[s][vk];
    }
    return {};
}

} // namespace tapvane::editor
