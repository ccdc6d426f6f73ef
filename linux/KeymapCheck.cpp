#include "linux/KeymapCheck.h"

#include "device/sim/SimScript.h"
#include "linux/CharacterTyper.h"
#include "linux/LinuxKeyCodes.h"

#include <map>

namespace tapvane::linuxkbd {
namespace {

constexpr auto kChar = static_cast<std::uint16_t>(CodeType::Char);
constexpr auto kVKey = static_cast<std::uint16_t>(CodeType::VKey);

std::string keyOf(int set, int vk) {
    return std::string(set == 0 ? "normal " : "shifted ") + sim::keyName(static_cast<std::uint8_t>(vk));
}

void addUse(std::map<char32_t, std::vector<std::string>>& uses, char32_t c, const std::string& use) {
    auto& list = uses[c];
    if (list.empty() || list.back() != use) list.push_back(use);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

} // namespace

std::vector<std::string> untypable(const ServiceKeyLayout& layout, const Keymap& keymap) {
    std::map<char32_t, std::vector<std::string>> characters;
    std::map<std::uint8_t, std::vector<std::string>> keys;
    const auto code = [&](KeyCode c, const std::string& use) {
        if (c.type == kChar && c.code != kEraseUnit && !keymap.typing(c.code)) addUse(characters, c.code, use);
        if (c.type == kVKey && !linuxKeyOf(static_cast<std::uint8_t>(c.code))) keys[static_cast<std::uint8_t>(c.code)].push_back(use);
    };
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            if (layout.keyType[set][vk] == 0) continue;
            const std::string key = keyOf(set, vk);
            code(layout.shiftCode[set][vk], "shift code of " + key);
            code(layout.optionCode[set][vk], "option code of " + key);
            const char16_t* string = layout.string[set][vk].get();
            for (unsigned i = 0; string != nullptr && i < layout.stringLength[set][vk]; ++i)
                if (!keymap.typing(string[i])) addUse(characters, string[i], "cycle of " + key);
        }
    }
    for (int vk = 0; vk < kVirtualKeys; ++vk)
        if (layout.fakeFlag[vk] != 0 && layout.fakeCode[vk] != 0 && !linuxKeyOf(layout.fakeCode[vk]))
            keys[layout.fakeCode[vk]].push_back("fake of " + sim::keyName(static_cast<std::uint8_t>(vk)));

    std::vector<std::string> lines;
    for (const auto& [c, uses] : characters)
        lines.push_back(describeCharacter(c) + ": " + joined(uses));
    for (const auto& [vk, uses] : keys)
        lines.push_back("key " + sim::keyName(vk) + " has no Linux key: " + joined(uses));
    return lines;
}

} // namespace tapvane::linuxkbd
