// One key of a layout as the key config dialog edits it, and how the key list takes it from and stores it
// into its working copy of the layout.
#pragma once

#include "shared/KeyLayout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tapvane::editor {

struct KeyEntry {
    std::uint8_t keyType = 0; // CodeType: VKey or Char; 0 after OK when no valid key code was given
    std::uint8_t vk = 0;      // 0 = no key
    std::uint8_t fakeFlag = 0;
    std::uint8_t fakeCode = 0;
    std::uint8_t shifted = 0; // the key belongs to the shifted set (Char keys only)
    KeyCode shiftCode;
    KeyCode optionCode;
    std::u16string comment;
    std::u16string string;
    friend bool operator==(const KeyEntry&, const KeyEntry&) = default;
};

// A key of the layout: its set (0 normal, 1 shifted) and virtual-key code.
struct KeyRef {
    int set = 0;
    int vk = 0;
    friend constexpr bool operator==(const KeyRef&, const KeyRef&) = default;
};

// What "Add New..." starts from: a Char key without a code, Char shift and option codes 0, no texts.
KeyEntry freshKeyEntry();
// The entry of a defined key of the layout.
KeyEntry keyEntryOf(const KeyLayout& layout, KeyRef key);

// The set an entry belongs to: only a Char key can be shifted.
int targetSet(const KeyEntry& entry);
// Stores the entry over whatever the key had in its set; an entry with vk 0 stores nothing. Answers the key
// stored, or nothing.
std::optional<KeyRef> storeKeyEntry(KeyLayout& layout, KeyEntry entry);

} // namespace tapvane::editor
