// The rows of the key list: every key defined in the normal set in ascending vk order, then every key
// defined in the shifted set; the list holds none of them and asks for each cell as it shows it.
#pragma once

#include "config/editor/KeyEntry.h"

#include <array>
#include <string>
#include <string_view>

namespace tapvane::editor {

struct KeyListColumn {
    std::u16string_view title;
    int width; // pixels
};
inline constexpr std::array<KeyListColumn, 5> kKeyListColumns{{
    {u"Key", 50},
    {u"Fake", 40},
    {u"Shift", 40},
    {u"Option", 50},
    {u"String", 70},
}};
enum class KeyListColumnId { Key = 0, Fake = 1, Shift = 2, Option = 3, String = 4 };

// The number of keys defined in both sets: the list's row count.
int definedKeyCount(const KeyLayout& layout);
// The key shown in a row; a row beyond the defined keys gives (1, 0).
KeyRef rowToKey(const KeyLayout& layout, int row);

// A shift or option code as the list shows it: "0x%X" for VKey, the character for Char, else nothing.
std::u16string listCodeText(KeyCode code);
// The text of one cell of a key's row.
std::u16string cellText(const KeyLayout& layout, KeyRef key, KeyListColumnId column);

} // namespace tapvane::editor
