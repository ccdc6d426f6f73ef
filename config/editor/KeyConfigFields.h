// What the key config dialog's fields hold when OK is pressed, and how OK turns them into the key entry.
#pragma once

#include "config/editor/KeyEntry.h"

#include <string>

namespace tapvane::editor {

struct KeyConfigFields {
    std::u16string keyCode{};    // 1002, written as the entry's keyType says
    bool fake = false;           // 1040 "Fake this key with"
    std::u16string fakeCode{};   // 1041, hexadecimal
    std::u16string shiftCode{};  // 1003, written as the entry's shift code type says
    std::u16string optionCode{}; // 1004, written as the entry's option code type says
    std::u16string string{};     // 1033
    std::u16string comment{};    // 1034
};

// OK of the key config dialog: reads the fields into the entry, whose keyType, shifted flag and code types
// are the dialog's. A key code that cannot be read leaves vk 0 and keyType 0 and reads nothing else;
// shift, option and fake codes that cannot be read become 0, and a code 0 has no type.
void acceptKeyConfig(KeyEntry& entry, const KeyConfigFields& fields);

} // namespace tapvane::editor
