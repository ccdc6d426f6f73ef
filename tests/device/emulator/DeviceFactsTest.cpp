#include "device/emulator/DeviceFacts.h"

#include <gtest/gtest.h>

namespace tapvane::emulator {
namespace {

using nlohmann::json;

constexpr std::uint16_t kVKey = static_cast<std::uint16_t>(CodeType::VKey);
constexpr std::uint16_t kChar = static_cast<std::uint16_t>(CodeType::Char);

// What the keypad labels come from: each key either set defines, with its codes, cycle and fake key.
TEST(DeviceFacts, TheLayoutsKeysAreListedWithWhatTheyGive) {
    ServiceKeyLayout layout;
    layout.keyType[0]['Q'] = kChar;
    layout.shiftCode[0]['Q'] = {kChar, u'Q'};
    layout.optionCode[0]['Q'] = {kChar, u'1'};
    layout.keyType[1]['E'] = kChar;
    layout.string[1]['E'] = std::make_unique<char16_t[]>(4);
    std::u16string_view cycle = u"E\u00c9\u00c8";
    std::copy(cycle.begin(), cycle.end(), layout.string[1]['E'].get());
    layout.stringLength[1]['E'] = static_cast<std::uint8_t>(cycle.size());
    layout.keyType[0][0x70] = kVKey;
    layout.optionCode[0][0x70] = {kVKey, 0x1B};
    layout.fakeFlag['Z'] = 1;
    layout.fakeCode['Z'] = 0x0D;

    const json expected = json::parse(R"([
        {"vk": 81, "set": 0, "shift": {"type": "char", "code": 81}, "option": {"type": "char", "code": 49},
         "string": "", "fake": null},
        {"vk": 90, "set": 0, "shift": null, "option": null, "string": "", "fake": 13},
        {"vk": 112, "set": 0, "shift": null, "option": {"type": "vkey", "code": 27}, "string": "", "fake": null},
        {"vk": 69, "set": 1, "shift": null, "option": null, "string": "E\u00c9\u00c8", "fake": null}
    ])");
    EXPECT_EQ(describeLayoutKeys(layout), expected) << describeLayoutKeys(layout).dump(1);
    EXPECT_EQ(describeLayoutKeys(ServiceKeyLayout{}), json::array());
}

TEST(DeviceFacts, TheModesMessageNamesEachMode) {
    ModeFacts facts;
    facts.capsLock = true;
    facts.selectionModifier = 0x10;
    facts.selectionOn = true;
    facts.serviceRunning = true;
    EXPECT_EQ(modesMessage(facts), json::parse(R"({"type": "modes", "capsLock": true, "shift": false,
        "selection": {"vk": 16, "on": true}, "service": {"running": true, "enabled": false, "excluded": null}})"));
    facts.serviceEnabled = true;
    facts.excludedProgram = "\\Windows\\notes.exe";
    EXPECT_EQ(modesMessage(facts)["service"],
              json::parse(R"({"running": true, "enabled": true, "excluded": "\\Windows\\notes.exe"})"));
}

} // namespace
} // namespace tapvane::emulator
