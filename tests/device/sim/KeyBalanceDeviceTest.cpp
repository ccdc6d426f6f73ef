// Hardware keys through the service into Notes where the engine's state changes between a key's press and
// its release, and layouts whose fakes chain into loops: every key goes up where it went down, no injected
// modifier stays held, and every key press gives a finite, sensible result.
#include "tests/device/sim/WholeDevice.h"

#include "shared/Commands.h"

#include <ce/keyboard.h>
#include <ce/messages.h>
#include <ce/windows.h>

#include <string>
#include <vector>

namespace tapvane::sim::testing {
namespace {

constexpr const char16_t* kSettingsFile = u"\\Program Files\\Tapvane Lite\\TapvaneLite.dat";

constexpr BYTE VK_A = 'A', VK_B = 'B', VK_C = 'C', VK_K = 'K', VK_X = 'X';

KeyCode charCode(char16_t c) {
    return KeyCode{static_cast<std::uint16_t>(CodeType::Char), c};
}

void defineKey(tools::LayoutImage& image, int set, unsigned vk, CodeType type, KeyCode shift = {},
               KeyCode option = {}) {
    image.keyType[set][vk] = static_cast<std::uint8_t>(type);
    image.entries[set][vk].shiftCode = shift;
    image.entries[set][vk].optionCode = option;
}

// A VKey key of the normal set without codes, faked with `fake`.
void fakeKey(tools::LayoutImage& image, unsigned vk, BYTE fake) {
    defineKey(image, 0, vk, CodeType::VKey);
    image.fakeFlag[vk] = 1;
    image.fakeCode[vk] = fake;
}

std::string bytes(const std::vector<std::uint8_t>& data) {
    return {data.begin(), data.end()};
}

class KeyBalanceTest;
using Step = void (*)(KeyBalanceTest&);

struct Case {
    const char* name;
    void (*layout)(tools::LayoutImage&);
    void (*settings)(SettingsRecord&);
    std::string_view script;
    Step between; // what happens to the service between the two halves of the script
    std::string_view rest;
    std::u16string_view text;                 // what Notes holds at the end
    std::vector<BYTE> held;                   // the keys still down in the device's key state at the end
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class KeyBalanceTest : public WholeDeviceTest, public ::testing::WithParamInterface<Case> {
public:
    void disable() {
        SettingsRecord record;
        applyDefaults(record);
        record.enabled = 0;
        sendRecord(record);
    }
    void excludeNotes() {
        ASSERT_TRUE(putDeviceFile(kSettingsFile, bytes(tools::settingsImageBytes(
                                                     testSettings({u"Notes", u"\\Windows\\notes.exe"})))));
        sendToService(kReloadExceptionsArgument, CMD_RELOAD_EXCEPTIONS, 0, nullptr);
    }
    void emptyLayout() {
        const std::u16string path = u"\\My Documents\\Tapvane Lite\\Empty.lay";
        ASSERT_TRUE(putDeviceFile(path, bytes(tools::layoutImageBytes(tools::LayoutImage{}))));
        sendToService(0, CMD_LOAD_LAYOUT, static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)), path.c_str());
    }
    void stopService() {
        asProgram([] {
            HWND service = FindWindowW(kServiceWindowClass.data(), kServiceWindowTitle.data());
            ASSERT_NE(service, nullptr);
            PostMessageW(service, WM_CLOSE, 0, 0);
        });
        device().runUntilIdle();
        ASSERT_FALSE(device().processRunning(sim().serviceProcess()));
    }
};

void nothing(KeyBalanceTest&) {}
void stopService(KeyBalanceTest& t) {
    t.stopService();
}
void disable(KeyBalanceTest& t) {
    t.disable();
}
void excludeNotes(KeyBalanceTest& t) {
    t.excludeNotes();
}
void emptyLayout(KeyBalanceTest& t) {
    t.emptyLayout();
}

void emptyKeys(tools::LayoutImage& image) {
    image = tools::LayoutImage{};
}
void standardKeys(tools::LayoutImage& image) {
    image = testLayout();
}
void defaults(SettingsRecord&) {}
void letterMode(SettingsRecord& r) {
    r.cursorMode = static_cast<std::uint16_t>(CursorMode::Letter);
}
void wordMode(SettingsRecord& r) {
    r.cursorMode = static_cast<std::uint16_t>(CursorMode::Word);
}
void fastMovingMode(SettingsRecord& r) {
    r.cursorMode = static_cast<std::uint16_t>(CursorMode::FastMoving);
}

void keyFakedAsShift(tools::LayoutImage& image) {
    fakeKey(image, VK_K, VK_SHIFT);
}
void leftIsALayoutKey(tools::LayoutImage& image) {
    defineKey(image, 0, VK_LEFT, CodeType::VKey, {}, charCode(u'<'));
}
void xFakedAsB(tools::LayoutImage& image) {
    fakeKey(image, VK_X, VK_B);
}
void controlSelects(tools::LayoutImage& image) {
    image.shiftKey = VK_CONTROL;
}
void shiftSelects(tools::LayoutImage& image) {
    image.shiftKey = VK_SHIFT;
}
void aFakedAsItself(tools::LayoutImage& image) {
    fakeKey(image, VK_A, VK_A);
}
// With codes the fake comes out when the double-click wait ends.
void aWithCodesFakedAsItself(tools::LayoutImage& image) {
    defineKey(image, 0, VK_A, CodeType::VKey, charCode(u'Q'), charCode(u'1'));
    image.fakeFlag[VK_A] = 1;
    image.fakeCode[VK_A] = VK_A;
}
void shiftedAFakedAsItself(tools::LayoutImage& image) {
    defineKey(image, 1, VK_A, CodeType::VKey);
    image.fakeFlag[VK_A] = 1;
    image.fakeCode[VK_A] = VK_A;
}
void twoKeyLoop(tools::LayoutImage& image) {
    fakeKey(image, VK_A, VK_B);
    fakeKey(image, VK_B, VK_A);
}
void threeKeyLoop(tools::LayoutImage& image) {
    fakeKey(image, VK_A, VK_B);
    fakeKey(image, VK_B, VK_C);
    fakeKey(image, VK_C, VK_A);
}
void fakeIntoASelfFake(tools::LayoutImage& image) {
    fakeKey(image, VK_A, VK_A);
    fakeKey(image, VK_B, VK_A);
}
// Held-back keys with codes whose fakes run in a ring: each press that a fake makes replaces the one held
// back before it.
void heldBackRing(tools::LayoutImage& image) {
    constexpr BYTE VK_G = 'G', VK_I = 'I', VK_M = 'M';
    const BYTE ring[][2] = {{VK_G, VK_M}, {VK_M, VK_I}, {VK_I, VK_G}};
    for (const auto& [vk, fake] : ring) {
        defineKey(image, 0, vk, CodeType::VKey, charCode(u'1'), charCode(u'2'));
        image.fakeFlag[vk] = 1;
        image.fakeCode[vk] = fake;
    }
}
void chainWithoutLoop(tools::LayoutImage& image) {
    fakeKey(image, VK_A, VK_B);
    fakeKey(image, VK_B, VK_C);
}

// Types "hi", selects the i with the D-pad (the arrow still held), opens the action menu, lets go of the
// arrow while the menu is on screen and closes it with Back; then types an a.
constexpr std::string_view kMenuCase = "d:H u:H d:I u:I d:CapsLock d:Left d:Enter t:100 u:Left d:Back u:Back "
                                       "u:CapsLock u:Enter t:100 d:CapsLock u:CapsLock d:A u:A";
// Types "hi" and selects the i with the D-pad; the arrow is still held, and Caps Lock on until pressed again.
constexpr std::string_view kSelectI = "d:H u:H d:I u:I d:CapsLock d:Left";

const Case kCases[] = {
    // The selection's Shift and Control end with the arrow, whatever holds the engine meanwhile.
    {"MenuOverTheArrowInLetterMode", emptyKeys, letterMode, kMenuCase, nothing, "", u"ha", {}},
    {"MenuOverTheArrowInWordMode", emptyKeys, wordMode, kMenuCase, nothing, "", u"a", {}},
    {"MenuOverTheArrowInFastMovingMode", emptyKeys, fastMovingMode, kMenuCase, nothing, "", u"ahi", {}},
    {"ArrowReleasedWhileDeactivated", emptyKeys, wordMode, kSelectI, disable,
     "u:Left u:CapsLock d:CapsLock u:CapsLock d:A u:A",
     u"a", {}},
    {"ArrowReleasedInAnExcludedApplication", emptyKeys, letterMode, kSelectI, excludeNotes,
     "d:Left u:Left u:CapsLock d:CapsLock u:CapsLock d:A u:A", u"a", {}},
    {"ArrowReleasedAfterTheLayoutChanged", controlSelects, letterMode, "d:H u:H d:I u:I d:Control d:Left",
     emptyLayout, "u:Left u:Control d:A u:A", u"ha", {}},
    {"KeyFakedAsShiftLetsGoOfIt", keyFakedAsShift, defaults, "d:K u:K d:A u:A", nothing, "", u"a", {}},
    {"ServiceStoppingLetsGoOfAHeldFake", keyFakedAsShift, defaults, "d:K", stopService, "u:K d:A u:A", u"a", {}},
    {"ServiceStoppingLetsGoOfTheSelectionsModifiers", emptyKeys, wordMode, kSelectI, stopService,
     "u:Left u:CapsLock d:CapsLock u:CapsLock d:A u:A", u"a", {}},

    // A key-up is never kept from an application that has the key-down, nor sent without one.
    {"EnterPressedBeforeTheModifierGoesUp", emptyKeys, defaults, "d:Enter d:CapsLock u:Enter u:CapsLock",
     nothing, "", u"\r\n", {}},
    {"EnterPressedInTheOpenMenuGoesUp", emptyKeys, defaults,
     "d:H u:H d:CapsLock d:Enter u:Enter d:Down u:Down d:Enter t:50 u:Enter u:CapsLock", nothing, "", u"h", {}},
    {"ArrowThatIsALayoutKeyGoesUpAfterMoving", leftIsALayoutKey, fastMovingMode,
     "d:H u:H d:I u:I d:CapsLock d:Left u:Left u:CapsLock d:CapsLock u:CapsLock d:A u:A", nothing, "", u"ahi",
     {}},
    {"FakedKeyUnderControlGoesUpWithoutItsFake", xFakedAsB, defaults, "d:Control d:X u:X u:Control d:A u:A",
     nothing, "", u"a", {}},
    {"HeldBackKeyRepeatingAcrossShiftTypesOnce", standardKeys, defaults, "d:W t:50 d:Shift d:W u:W u:Shift t:500",
     nothing, "", u"w", {}},

    // Either modifier may select, and the user's own modifier stays held.
    {"ControlAsTheSelectionModifierSelects", controlSelects, wordMode,
     "d:H u:H d:I u:I d:Control d:Left u:Left u:Control d:A u:A", nothing, "", u"a", {}},
    {"ShiftAsTheSelectionModifierStaysHeldForTheMenu", shiftSelects, letterMode,
     "d:H u:H d:I u:I d:Shift d:Left u:Left d:Enter u:Enter", nothing, "d:Back u:Back u:Shift d:A u:A", u"ha",
     {}},
    {"TheUsersShiftIsStillDownAfterTheArrow", shiftSelects, letterMode, "d:H u:H d:I u:I d:Shift d:Left u:Left",
     nothing, "", u"hi", {VK_SHIFT}},

    // Fakes that loop give a finite result; a chain without a loop still works.
    {"KeyFakedAsItselfTypesItself", aFakedAsItself, defaults, "d:A u:A d:A u:A", nothing, "", u"aa", {}},
    {"KeyWithCodesFakedAsItselfTypesItself", aWithCodesFakedAsItself, defaults, "d:A u:A t:500", nothing, "",
     u"a", {}},
    {"ShiftedKeyFakedAsItselfTypesItself", shiftedAFakedAsItself, defaults, "d:Shift d:A u:A u:Shift", nothing,
     "", u"A", {}},
    {"TwoKeyLoopTypesTheKeyThatClosesIt", twoKeyLoop, defaults, "d:A u:A d:B u:B", nothing, "", u"ab", {}},
    {"ThreeKeyLoopTypesTheKeyThatClosesIt", threeKeyLoop, defaults, "d:A u:A d:C u:C", nothing, "", u"ac", {}},
    {"ThreeKeyLoopWithTwoOfItsKeysHeld", threeKeyLoop, defaults, "d:A d:C u:C u:A", nothing, "", u"ac", {}},
    {"ThreeKeyLoopJoinedByARepeatingKey", threeKeyLoop, defaults, "d:A d:C d:C d:A u:A u:C", nothing, "",
     u"acca", {}},
    {"FakeIntoAKeyFakedAsItselfTypesThatKey", fakeIntoASelfFake, defaults, "d:B u:B", nothing, "", u"a", {}},
    {"RingOfHeldBackFakesEnds", heldBackRing, defaults, "d:M d:G u:G u:M t:500", nothing, "", u"mg", {}},
    {"ChainWithoutALoopTypesItsLastKey", chainWithoutLoop, defaults, "d:A u:A", nothing, "", u"c", {}},

    // A hardware key 0 opens no bracket: the double click after it still works.
    {"HardwareKeyZeroIsAnOrdinaryKey", standardKeys, defaults, "d:0x00 d:E u:E t:50 d:E u:E u:0x00", nothing,
     "", u"E", {}},
};

TEST_P(KeyBalanceTest, EveryKeyGoesUpWhereItWentDown) {
    const Case& c = GetParam();
    Boot how;
    c.layout(*how.layout);
    c.settings(how.settings->record);
    boot(how);
    play(c.script);
    c.between(*this);
    play(c.rest);
    // Nothing more comes, however long the device waits.
    play("t:60000");
    EXPECT_EQ(text(), c.text);
    std::vector<BYTE> held;
    for (int vk = 1; vk < 256; ++vk)
        if (GetAsyncKeyState(vk) != 0) held.push_back(static_cast<BYTE>(vk));
    EXPECT_EQ(held, c.held) << "keys down in the device's key state";
}

INSTANTIATE_TEST_SUITE_P(ThroughTheService, KeyBalanceTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace tapvane::sim::testing
