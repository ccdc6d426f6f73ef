#include "config/editor/KeyConfigFields.h"

#include "config/editor/KeyNames.h"

namespace tapvane::editor {
namespace {

constexpr auto kVKey = static_cast<std::uint8_t>(CodeType::VKey);
constexpr auto kChar = static_cast<std::uint8_t>(CodeType::Char);

char16_t firstCharacter(std::u16string_view text) {
    return text.empty() ? char16_t{0} : text.front();
}

// Step 4 and 5: a VKey code is hexadecimal, low 16 bits; a Char code is the text's first character.
void readCode(KeyCode& code, std::u16string_view text) {
    std::uint16_t value = 0;
    if (code.type == kVKey) {
        const std::int32_t parsed = parseCode(text);
        value = parsed == kInvalidCode ? 0 : static_cast<std::uint16_t>(parsed);
    } else if (code.type == kChar) {
        value = firstCharacter(text);
    }
    code.code = value;
    if (value == 0) code.type = 0;
}

} // namespace

void acceptKeyConfig(KeyEntry& entry, const KeyConfigFields& fields) {
    // 1. The key code.
    if (entry.keyType == kVKey) {
        const std::int32_t parsed = parseCode(fields.keyCode);
        entry.vk = parsed == kInvalidCode ? 0 : static_cast<std::uint8_t>(parsed);
        if (parsed != kInvalidCode) entry.shifted = 0;
    } else if (entry.keyType == kChar) {
        const CharKey key = charToKey(firstCharacter(fields.keyCode));
        entry.vk = key.vk;
        entry.shifted = key.needsShift ? 1 : 0;
    } else {
        entry.vk = 0;
    }
    // 2. Without a key nothing else is read.
    if (entry.vk == 0) {
        entry.shifted = 0;
        entry.keyType = 0;
        return;
    }
    // 3. The texts as typed.
    entry.comment = fields.comment;
    entry.string = fields.string;
    // 4, 5. The shift and option codes.
    readCode(entry.shiftCode, fields.shiftCode);
    readCode(entry.optionCode, fields.optionCode);
    // 6. The fake key, whatever the key type.
    entry.fakeFlag = fields.fake ? 1 : 0;
    const std::int32_t fake = parseCode(fields.fakeCode);
    entry.fakeCode = fake == kInvalidCode ? 0 : static_cast<std::uint8_t>(fake);
    // 7. A key is never faked with itself.
    if (entry.fakeCode == entry.vk) entry.fakeFlag = 0;
}

} // namespace tapvane::editor
