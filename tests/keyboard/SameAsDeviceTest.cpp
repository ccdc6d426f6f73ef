// Each key script played through the binding's core and through the whole simulated device on the same
// layout and settings: the text the virtual keyboard's events type is what the device's editor holds,
// and no key is left down on the virtual keyboard.
#include "tests/device/sim/WholeDevice.h"
#include "tests/keyboard/KeyboardRun.h"

#include <gtest/gtest.h>

namespace tapvane::linuxkbd::testing {
namespace {

enum class Settings { Defaults, Cycle };

// text is what the device's editor must hold in the end. keymap serves only the binding's run, the
// device being given none, and stands last so that cases on the us keymap can leave it out.
struct Case {
    const char* name;
    Settings settings;
    const char* script;
    std::u16string_view text;
    const char* keymap = "us";
};

// The waits pick the outcome: a second press 50 ms later makes a double press, 300 ms later a new
// letter, and the closing t:300 lets that wait run out. Holding E with the cycle settings moves
// along its string about every 200 ms: 250 gives é, 450 è, 650 ê, 850 Ë in the shifted set, and
// 1100 stays at the last. In the fake loop J leads to K and back to J, so J types j and K types k.
const Case kCases[] = {
    {"single press types the key", Settings::Defaults, "d:A u:A t:300", u"a"},
    {"double press gives the capital", Settings::Defaults, "d:A u:A t:50 d:A u:A t:300", u"A"},
    {"double press too slow gives two letters", Settings::Defaults, "d:A u:A t:300 d:A u:A t:300", u"aa"},
    {"hold gives the option character", Settings::Defaults, "d:A t:250 u:A t:300", u"@"},
    {"auto-repeat while held is swallowed", Settings::Defaults, "d:A t:100 d:A t:100 d:A t:100 u:A t:300", u"@"},
    {"held-back VKey key comes out on release", Settings::Defaults, "d:W u:W t:300", u"w"},
    {"VKey double press", Settings::Defaults, "d:W u:W t:50 d:W u:W t:300", u"W"},
    {"VKey hold", Settings::Defaults, "d:W t:250 u:W t:300", u"2"},
    {"shifted set", Settings::Defaults, "d:Shift d:A u:A u:Shift t:300", u"A"},
    {"shifted double press gives the small letter", Settings::Defaults,
     "d:Shift d:A u:A t:50 d:A u:A u:Shift t:300", u"a"},
    {"Caps Lock types capitals", Settings::Defaults, "d:CapsLock u:CapsLock d:A u:A t:300 d:E u:E t:300",
     u"AE"},
    {"Caps Lock double press gives the small letter", Settings::Defaults,
     "d:CapsLock u:CapsLock d:A u:A t:50 d:A u:A t:300 d:CapsLock u:CapsLock", u"a"},
    {"fake key", Settings::Defaults, "d:F u:F t:300", u"g"},
    {"fake key loop ends", Settings::Defaults, "d:J u:J t:300 d:K u:K t:300", u"jk"},
    {"held cycle with its erases", Settings::Cycle, "d:E t:650 u:E t:300", u"ê"},
    {"cycle to its end", Settings::Cycle, "d:E t:1100 u:E t:300", u"ë"},
    {"shifted cycle", Settings::Cycle, "d:Shift d:E t:450 u:E u:Shift t:300", u"È"},
    {"option character the keymap lacks: Unicode entry", Settings::Defaults, "d:Q t:250 u:Q t:300", u"é"},
    {"option character through a dead key", Settings::Defaults, "d:Q t:250 u:Q t:300", u"é", "se"},
    {"cycle through the dead keys", Settings::Cycle, "d:E t:650 u:E d:A u:A t:300", u"êa", "se"},
    {"cycle on a Norwegian keyboard", Settings::Cycle, "d:E t:450 u:E d:Shift d:E t:850 u:E u:Shift t:300", u"èË",
     "no"},
    {"cycle on a Danish keyboard", Settings::Cycle, "d:E t:250 u:E t:300 d:CapsLock u:CapsLock d:E t:650 u:E t:300",
     u"éÊ", "dk"},
    {"words", Settings::Defaults, "d:W u:W t:50 d:E u:E t:50 d:Space u:Space t:300 d:F u:F t:300", u"we g"},
};

tools::SettingsImage settingsOf(Settings which) {
    return which == Settings::Cycle ? cycleSettings() : keyboardSettings();
}

// WholeDeviceTest already is a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SameAsDeviceTest : public sim::testing::WholeDeviceTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SameAsDeviceTest, TypesWhatTheDeviceShows) {
    const Case& c = GetParam();
    boot(Boot{keyboardLayout(), settingsOf(c.settings), true, true});
    play(c.script);
    const std::u16string onDevice = text();

    KeyboardRun run(*findKeymap(c.keymap));
    run.load(keyboardLayout(), settingsOf(c.settings));
    run.play(c.script);

    // The table pins the device and the device pins the core: if this check fails while the next
    // one holds, both sides moved away from the table alike.
    EXPECT_EQ(onDevice, c.text) << c.script;
    EXPECT_EQ(run.text(), onDevice) << c.script << "\n" << run.events();
    EXPECT_TRUE(run.core().output().heldKeys().empty()) << run.events();
    // front() is evaluated only when the check fails, and then there is a first report.
    EXPECT_TRUE(run.reports().empty()) << run.reports().front();
}

// GoogleTest wants names of letters, digits and underscores, each used once, so two descriptions
// that differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Scripts, SameAsDeviceTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return testName(param.param.name); });

} // namespace
} // namespace tapvane::linuxkbd::testing
