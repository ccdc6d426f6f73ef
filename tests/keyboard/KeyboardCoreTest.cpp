// The binding's core on its own: the selection's key events in each cursor mode, the panic chord, the end
// with keys held, an input that goes away, keys held on two keyboards, and the key log.
#include "linux/KeyLog.h"
#include "tests/keyboard/KeyboardRun.h"

#include "device/sim/SimScript.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <sstream>

namespace tapvane::linuxkbd::testing {
namespace {

constexpr std::uint8_t kCapsLockVk = 0x14;

struct SelectionCase {
    const char* name;
    std::uint8_t selectionModifier; // the layout's shiftKey: 0 is Caps Lock
    CursorMode mode;
    const char* script;
    const char* events;
};

const SelectionCase kSelectionCases[] = {
    {"Shift letter mode: the user's Shift selects", 0x10, CursorMode::Letter, "d:Shift d:Left u:Left u:Shift",
     "d:LEFTSHIFT d:LEFT u:LEFT u:LEFTSHIFT"},
    {"Shift word mode adds Control", 0x10, CursorMode::Word, "d:Shift d:Left u:Left u:Shift",
     "d:LEFTSHIFT d:LEFTCTRL d:LEFT u:LEFTCTRL u:LEFT u:LEFTSHIFT"},
    {"Shift fast moving adds Control", 0x10, CursorMode::FastMoving, "d:Shift d:Right u:Right u:Shift",
     "d:LEFTSHIFT d:LEFTCTRL d:RIGHT u:LEFTCTRL u:RIGHT u:LEFTSHIFT"},
    {"Shift word mode vertical", 0x10, CursorMode::Word, "d:Shift d:Down u:Down u:Shift",
     "d:LEFTSHIFT d:DOWN u:DOWN u:LEFTSHIFT"},
    {"Control letter mode lifts the user's Control", 0x11, CursorMode::Letter,
     "d:Control d:Left u:Left u:Control",
     "d:LEFTCTRL u:LEFTCTRL d:LEFTSHIFT d:LEFT d:LEFTCTRL u:LEFTSHIFT u:LEFT u:LEFTCTRL"},
    {"Control word mode adds Shift", 0x11, CursorMode::Word, "d:Control d:Left u:Left u:Control",
     "d:LEFTCTRL d:LEFTSHIFT d:LEFT u:LEFTSHIFT u:LEFT u:LEFTCTRL"},
    {"Control fast moving passes", 0x11, CursorMode::FastMoving, "d:Control d:Left u:Left u:Control",
     "d:LEFTCTRL d:LEFT u:LEFT u:LEFTCTRL"},
    {"Control letter mode vertical", 0x11, CursorMode::Letter, "d:Control d:Up u:Up u:Control",
     "d:LEFTCTRL u:LEFTCTRL d:LEFTSHIFT d:UP d:LEFTCTRL u:LEFTSHIFT u:UP u:LEFTCTRL"},
    {"Caps Lock letter mode adds Shift", 0, CursorMode::Letter,
     "d:CapsLock u:CapsLock d:Left u:Left d:CapsLock u:CapsLock",
     "d:CAPSLOCK u:CAPSLOCK d:LEFTSHIFT d:LEFT u:LEFTSHIFT u:LEFT d:CAPSLOCK u:CAPSLOCK"},
    {"Enter under the selection modifier passes", 0x10, CursorMode::Letter, "d:Shift d:Enter u:Enter u:Shift",
     "d:LEFTSHIFT d:ENTER u:ENTER u:LEFTSHIFT"},
    {"arrows without the modifier pass", 0x10, CursorMode::Word, "d:Left u:Left", "d:LEFT u:LEFT"},
};

class SelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTest, SendsTheDevicesKeys) {
    const SelectionCase& c = GetParam();
    tools::LayoutImage layout = keyboardLayout();
    layout.shiftKey = c.selectionModifier;
    tools::SettingsImage settings = keyboardSettings();
    settings.record.cursorMode = static_cast<std::uint16_t>(c.mode);
    KeyboardRun run;
    run.load(layout, settings);
    run.play(c.script);
    EXPECT_EQ(run.events(), c.events);
    EXPECT_TRUE(run.core().output().heldKeys().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, SelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& param) { return testName(param.param.name); });

class KeyboardCoreTest : public ::testing::Test {
protected:
    void SetUp() override { run.load(keyboardLayout(), keyboardSettings()); }
    KeyboardRun run;
};

TEST_F(KeyboardCoreTest, PanicChordEndsWithNothingHeld) {
    EXPECT_EQ(run.play("d:Backspace d:Back"), KeyOutcome::Handled);
    EXPECT_EQ(run.play("d:Enter"), KeyOutcome::Panic);
    run.core().releaseAll();
    EXPECT_TRUE(run.core().output().heldKeys().empty()) << run.events();
}

TEST_F(KeyboardCoreTest, EndWithKeysHeldReleasesThem) {
    // Shift passes, the fake G is held for F, the injected Shift of the selection is down.
    tools::LayoutImage layout = keyboardLayout();
    layout.shiftKey = 0x11;
    run.load(layout, keyboardSettings());
    run.play("d:Shift d:F d:Control d:Left");
    EXPECT_FALSE(run.core().output().heldKeys().empty());
    run.core().releaseAll();
    EXPECT_TRUE(run.core().output().heldKeys().empty()) << run.events();
    // The keys the user still holds go up without anything more.
    run.play("u:Left u:Control u:F u:Shift t:300");
    EXPECT_TRUE(run.core().output().heldKeys().empty()) << run.events();
}

TEST_F(KeyboardCoreTest, InputThatGoesAwayLeavesNothingDown) {
    run.play("d:Shift d:F d:A");
    run.core().inputGone(0, run.now());
    EXPECT_TRUE(run.core().output().heldKeys().empty()) << run.events();
    EXPECT_TRUE(run.core().idle());
}

TEST_F(KeyboardCoreTest, HeldCharKeyGoesUpBeforeItsOptionCharacterSoTheDesktopDoesNotRepeatIt) {
    run.play("d:A t:250");
    EXPECT_EQ(run.events(), "d:A u:A d:BACKSPACE u:BACKSPACE d:LEFTSHIFT d:2 u:2 u:LEFTSHIFT");
    run.play("d:A t:30 d:A u:A t:300");
    EXPECT_EQ(run.text(), u"@");
    EXPECT_TRUE(run.core().output().heldKeys().empty()) << run.events();
}

TEST_F(KeyboardCoreTest, OtherKeysHeldStayDownWhileTheCharactersAreTyped) {
    // F holds its fake G down; A's hold types its option character meanwhile.
    run.play("d:F d:A t:250");
    EXPECT_TRUE(run.core().output().isDown(KEY_G)) << run.events();
    EXPECT_FALSE(run.core().output().isDown(KEY_A)) << run.events();
    run.play("u:A u:F t:300");
    EXPECT_EQ(run.text(), u"g@");
    EXPECT_TRUE(run.core().output().heldKeys().empty()) << run.events();
}

TEST_F(KeyboardCoreTest, KeyHeldOnTwoKeyboardsIsOnePress) {
    run.core().onKey(0, KEY_LEFTSHIFT, 1, 6000);
    run.core().onKey(1, KEY_LEFTSHIFT, 1, 6010);
    run.core().onKey(0, KEY_LEFTSHIFT, 0, 6020);
    EXPECT_TRUE(run.core().output().isDown(KEY_LEFTSHIFT));
    run.core().onKey(1, KEY_LEFTSHIFT, 0, 6030);
    EXPECT_EQ(run.events(), "d:LEFTSHIFT u:LEFTSHIFT");
}

TEST_F(KeyboardCoreTest, KeyUpOfAKeyDownBeforeTheGrabIsIgnored) {
    run.core().onKey(0, KEY_A, 0, 6000);
    EXPECT_EQ(run.events(), "");
}

TEST_F(KeyboardCoreTest, KeysTheEngineNeverSeesPass) {
    run.core().onKey(0, KEY_VOLUMEUP, 1, 6000);
    run.core().onKey(0, KEY_VOLUMEUP, 0, 6010);
    EXPECT_EQ(run.sink().events, (std::vector<std::pair<std::uint16_t, int>>{{KEY_VOLUMEUP, 1}, {KEY_VOLUMEUP, 0}}));
}

TEST_F(KeyboardCoreTest, CapsLockLedTurnsTheCaseAround) {
    run.core().setCapsLock(true);
    run.play("d:W u:W t:300");
    // The held-back key comes out shifted only by the system's Caps Lock: the key itself, no Shift.
    EXPECT_EQ(run.events(), "d:W u:W");
    run.core().setCapsLock(false);
    run.play("d:A u:A t:50 d:A u:A t:300");
    EXPECT_EQ(run.text(), u"wA");
}

TEST(KeyLogTest, WritesTheScriptTokensTheSimReads) {
    std::ostringstream log;
    KeyboardRun run;
    run.load(keyboardLayout(), keyboardSettings());
    KeyLog keyLog(log);
    run.core().setRecorder([&](std::uint8_t vk, bool up, std::uint64_t ms) { keyLog.record(vk, up, ms); });
    run.play("d:Shift d:A t:120 u:A u:Shift t:5000 d:0xBA u:0xBA");
    std::vector<sim::Step> steps;
    sim::ScriptError error;
    ASSERT_TRUE(sim::parseScript(log.str(), "log", steps, error)) << error.message << "\n" << log.str();
    std::vector<sim::Step> expected;
    ASSERT_TRUE(sim::parseScript("d:Shift d:A t:120 u:A u:Shift t:5000 d:0xBA u:0xBA", "s", expected, error));
    EXPECT_EQ(steps, expected) << log.str();
    EXPECT_NE(log.str().find("d:Shift d:A t:120 u:A u:Shift\nt:5000 d:0xBA"), std::string::npos) << log.str();
}

} // namespace
} // namespace tapvane::linuxkbd::testing
