// The Keycaps and D-pad pages through the device's keys: what each shows for the stored values, what each
// change stores, and what the service then does with the key E in Notes.
#include "tests/config/ConfigDevice.h"
#include "tests/config/LabelFit.h"

#include "config/ConfigResources.h"
#include "config/DpadPage.h"
#include "config/ServiceControl.h"

#include <functional>

namespace tapvane::config::testing {
namespace {

// Starts from the defaults and applies change on top, so a test names only the fields it is about.
ConfigDeviceTest::Setup storing(const std::function<void(SettingsRecord&)>& change) {
    tools::SettingsImage image;
    applyDefaults(image.record);
    change(image.record);
    image.exceptions = std::vector<tools::FileText>{};
    ConfigDeviceTest::Setup setup;
    setup.settings = image;
    return setup;
}

std::vector<std::string> itemsOf(const nlohmann::json& combo) {
    return combo["state"]["items"].get<std::vector<std::string>>();
}

// Focus moves from "Disable in these applications" down the Keycaps page in this order.
constexpr int kDownToEnableOnReset = 1;
// Each constant is the full number of Down presses from the first control, not the distance from
// the constant before it. A control added to the page shifts the numbers of those below it.
constexpr int kDownToDoubleClickTimeout = 3;
constexpr int kDownToHoldAction = 5;
constexpr int kDownToHoldTimeout = 6;
constexpr int kDownToHoldRepeat = 7;
constexpr int kDownToKeycapsTest = 8;

// No settings file is given, so this is the program's first start.
TEST_F(ConfigDeviceTest, KeycapsShowsTheDefaults) {
    bootDevice();
    startConfig();
    EXPECT_EQ(shownText(IDC_DOUBLE_CLICK_ACTION), "Capital: E");
    EXPECT_EQ(shownText(IDC_DOUBLE_CLICK_TIMEOUT), "160");
    EXPECT_EQ(shownText(IDC_DOUBLE_CLICK_REPEAT), "Never");
    EXPECT_EQ(shownText(IDC_HOLD_ACTION), "Option: 1");
    EXPECT_EQ(shownText(IDC_HOLD_TIMEOUT), "200");
    EXPECT_EQ(shownText(IDC_HOLD_REPEAT), "Never");
    EXPECT_EQ(control(IDC_ENABLE_ON_RESET)["state"]["check"], 1);
    EXPECT_EQ(itemsOf(control(IDC_HOLD_ACTION)),
              (std::vector<std::string>{"None", "Option: 1", "Capital: E", "Cycle: e-E-1"}));
    const auto timeouts = itemsOf(control(IDC_HOLD_TIMEOUT));
    // 80 to 580 in steps of 20 make 26 items. A 27th would be a stored value outside the list.
    ASSERT_EQ(timeouts.size(), 26u);
    EXPECT_EQ(timeouts.front(), "80");
    EXPECT_EQ(timeouts.back(), "580");
    const auto repeats = itemsOf(control(IDC_HOLD_REPEAT));
    // "Never" and the 17 values from 400 to 2000 in steps of 100.
    ASSERT_EQ(repeats.size(), 18u);
    EXPECT_EQ(repeats[1], "400");
    EXPECT_EQ(repeats.back(), "2000");

    // The fallbacks are true, so a snapshot that lacks "visible" or "enabled" fails the check
    // instead of passing it.
    const auto tray = control(IDC_SHOW_TRAY_ICON);
    EXPECT_FALSE(tray.value("visible", true));
    EXPECT_FALSE(tray.value("enabled", true));
    EXPECT_EQ(tray["state"]["check"], 1) << "it reflects showTrayIcon";
    EXPECT_EQ(control(IDC_EXCEPTIONS_BUTTON).value("title", ""),
              "Disable in these applications   >>>");
}

// The two check boxes show their own fields, which are both 1 by default: each is shown apart from the
// other.
TEST_F(ConfigDeviceTest, TheCheckBoxesShowTheirOwnFields) {
    for (const std::uint16_t trayIcon : {0, 1}) {
        SCOPED_TRACE(trayIcon);
        bootDevice(storing([&](SettingsRecord& r) {
            r.showTrayIcon = trayIcon;
            r.enableOnReset = trayIcon == 0 ? 1 : 0;
        }));
        startConfig();
        EXPECT_EQ(control(IDC_SHOW_TRAY_ICON)["state"]["check"], trayIcon);
        EXPECT_EQ(control(IDC_ENABLE_ON_RESET)["state"]["check"], trayIcon == 0 ? 1 : 0);
        TearDown();
        SetUp();
    }
}

// A stored value outside the lists is added as the last item and shown as it is stored.
struct StoredValue {
    // Becomes the end of the test's name, so it has to be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(SettingsRecord&)> store;
    int combo;
    const char* shown;
    std::function<void(ConfigDeviceTest&)> serviceUsesIt;
    // GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of
    // the struct.
    friend void PrintTo(const StoredValue& value, std::ostream* out) { *out << value.name; }
};

class StoredValueTest : public ConfigDeviceTest, public ::testing::WithParamInterface<StoredValue> {};

// The settings file is copied before the program starts, so the comparison covers its start as
// well as the reading of the combo. The service check comes last because it brings Notes to the
// front.
TEST_P(StoredValueTest, IsShownAsStoredAndUsedByTheService) {
    bootDevice(storing(GetParam().store));
    const auto before = deviceFile(kSettingsFile);
    startConfig();
    const auto combo = control(GetParam().combo);
    EXPECT_EQ(shownText(GetParam().combo), GetParam().shown);
    // "Never" is the list's first item and is never appended, so the last-item check applies only
    // to the values outside the list.
    if (std::string(GetParam().shown) != "Never") {
        EXPECT_EQ(itemsOf(combo).back(), GetParam().shown);
    }
    EXPECT_EQ(deviceFile(kSettingsFile), before) << "showing stores nothing";
    GetParam().serviceUsesIt(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Keycaps, StoredValueTest,
    ::testing::Values(
        StoredValue{"Timeout150", [](SettingsRecord& r) { r.doubleClickTimeout = 150; }, IDC_DOUBLE_CLICK_TIMEOUT,
                    "150",
                    [](ConfigDeviceTest& test) {
                        // The two gaps lie on either side of 150: after 140 ms the second press
                        // still makes a double click, after 155 ms it is a new single one.
                        EXPECT_EQ(test.doubleClickE(140), u"E");
                        EXPECT_EQ(test.doubleClickE(155), u"ee") << "155 ms is past the stored 150";
                    }},
        StoredValue{"Timeout8", [](SettingsRecord& r) { r.holdTimeout = 8; }, IDC_HOLD_TIMEOUT, "8",
                    [](ConfigDeviceTest& test) { EXPECT_EQ(test.holdE(30), u"3") << "held past 8 ms"; }},
        // The cycle steps to E and 1 every 200 ms and ends at 600 ms; a repeat interval waits that long
        // after the end, and the first step follows one timeout later.
        StoredValue{"Repeat450",
                    [](SettingsRecord& r) {
                        // 3 is the index of "Cycle: e-E-1" in the list None, Option, Capital,
                        // Cycle.
                        r.holdAction = 3;
                        r.holdRepeatAfter = 450;
                    },
                    IDC_HOLD_REPEAT, "450",
                    [](ConfigDeviceTest& test) {
                        // The restarted cycle takes its first step at 1250 ms. A hold of 1200 ms
                        // ends before it with the last 1 still there, and one of 1300 ms ends
                        // after it.
                        EXPECT_EQ(test.holdE(1200), u"1");
                        EXPECT_EQ(test.holdE(1300), u"e") << "started again: 600 + 450 + 200 ms";
                    }},
        StoredValue{"Repeat0",
                    [](SettingsRecord& r) {
                        r.holdAction = 3;
                        r.holdRepeatAfter = 0;
                    },
                    IDC_HOLD_REPEAT, "Never", [](ConfigDeviceTest& test) { EXPECT_EQ(test.holdE(1300), u"1"); }}),
    [](const auto& value) { return std::string(value.param.name); });

// The record is read while the combo still has the focus, so a choice made with Left or Right is
// stored at once, unlike typed digits.
TEST_F(ConfigDeviceTest, ChoosingNeverStoresZero) {
    bootDevice(storing([](SettingsRecord& r) {
        r.holdAction = 3;
        r.holdRepeatAfter = 500;
    }));
    startConfig();
    press("Down", kDownToHoldRepeat);
    EXPECT_EQ(shownText(IDC_HOLD_REPEAT), "500");
    press("Left", 2); // 400, then Never
    EXPECT_EQ(shownText(IDC_HOLD_REPEAT), "Never");
    EXPECT_EQ(storedRecord().holdRepeatAfter, 0);
    EXPECT_EQ(holdE(1300), u"1") << "the cycle is not started again";
}

// Typing edits only the field's text. The number is stored, and the command sent, when the field
// loses the focus, so the test reads the file and the trace both before and after the Down.
TEST_F(ConfigDeviceTest, TypedDigitsAreStoredWhenTheSelectionEnds) {
    bootDevice();
    startConfig();
    press("Down", kDownToHoldTimeout);
    // The trace reaches back to boot and may already hold this command, so the test compares
    // counts instead of looking for a first one.
    const std::size_t sentBefore = traced("cmd 39 48").size();
    type("1234");
    EXPECT_EQ(shownText(IDC_HOLD_TIMEOUT), "1234");
    EXPECT_EQ(storedRecord().holdTimeout, 200) << "typing stores nothing yet";
    EXPECT_EQ(traced("cmd 39 48").size(), sentBefore) << "and sends nothing";
    type("5A");
    EXPECT_EQ(shownText(IDC_HOLD_TIMEOUT), "1234") << "a fifth digit and a letter cannot be typed";

    const std::size_t sent = traced("cmd 39 48").size();
    press("Down"); // the selection ends as the field loses the focus
    EXPECT_EQ(storedRecord().holdTimeout, 1234);
    EXPECT_EQ(traced("cmd 39 48").size(), sent + 1);
    // 1000 ms is short of the new timeout of 1234 ms and gives the plain letter. 1300 ms is past
    // it and gives the option character.
    EXPECT_EQ(holdE(1000), u"e") << "not held long enough any more";
    EXPECT_EQ(holdE(1300), u"3");
}

TEST_F(ConfigDeviceTest, AnEmptyTimeoutStoresZeroWhenTheSelectionEnds) {
    bootDevice();
    startConfig();
    press("Down", kDownToDoubleClickTimeout);
    // The default 160 has three digits, so three presses empty the field whether or not its text
    // was selected.
    press("Backspace", 3);
    press("Down");
    EXPECT_EQ(storedRecord().doubleClickTimeout, 0);
    EXPECT_EQ(doubleClickE(1), u"ee") << "no second press comes within 0 ms";
}

// Enter toggles the check box. The shortcut is looked up straight after each toggle, with no page
// change or exit in between, which is what shows that it changes at once.
TEST_F(ConfigDeviceTest, EnableOnResetDeletesAndMakesTheStartupShortcutAtOnce) {
    bootDevice();
    startConfig();
    press("Down", kDownToEnableOnReset);
    press("Enter");
    EXPECT_EQ(control(IDC_ENABLE_ON_RESET)["state"]["check"], 0);
    EXPECT_EQ(storedRecord().enableOnReset, 0);
    EXPECT_EQ(shortcutTarget(kStartupShortcut), std::nullopt);

    press("Enter");
    EXPECT_EQ(storedRecord().enableOnReset, 1);
    EXPECT_EQ(shortcutTarget(kStartupShortcut), kQuotedServicePath);
}

TEST_F(ConfigDeviceTest, ChangingAnActionStoresItsIndexAndTheServiceUsesIt) {
    bootDevice();
    startConfig();
    press("Down", kDownToHoldAction);
    // From the default index 1, two steps to the right pass Capital at 2 and reach Cycle at 3.
    press("Right", 2); // Cycle: e-E-1
    EXPECT_EQ(shownText(IDC_HOLD_ACTION), "Cycle: e-E-1");
    EXPECT_EQ(storedRecord().holdAction, 3);
    // With the default timeout of 200 ms the cycle steps to E at 200 ms and to 1 at 400 ms, so a
    // release at 250 ms leaves E.
    EXPECT_EQ(holdE(250), u"E") << "the cycle's second step";
}

TEST_F(ConfigDeviceTest, TheServiceActsInTheTestFields) {
    bootDevice();
    startConfig();
    press("Down", kDownToKeycapsTest);
    // The pause of 1000 ms lets the double click finish, so that the next press starts afresh. Its
    // 400 ms are past the default hold timeout of 200.
    play("d:E u:E t:50 d:E u:E t:1000 d:E t:400 u:E t:1000");
    EXPECT_EQ(shownText(IDC_KEYCAPS_TEST), "E3") << "a double click, then a hold";

    press("Right"); // the edit keeps Left and Right: the caret moves, the tab stays
    EXPECT_EQ((*sheet())["state"]["current"], 0);
    // Goes back to the first control, because Right turns the page there instead of moving a
    // caret.
    press("Up", kDownToKeycapsTest);
    press("Right");
    press("Down", 2);
    play("d:CapsLock d:Right u:Right d:Right u:Right u:CapsLock");
    const auto test = control(IDC_DPAD_TEST)["state"];
    // The absolute value makes the check independent of which end of the selection is reported as
    // the start.
    EXPECT_EQ(std::abs(test["selEnd"].get<int>() - test["selStart"].get<int>()), 2)
        << "the D-pad selects in the welcome text while the modifier is held";
}

TEST_F(ConfigDeviceTest, DpadShowsTheDefaultsAndTheWelcomeText) {
    bootDevice();
    startConfig();
    press("Right");
    EXPECT_EQ((*sheet())["state"]["current"], 1);
    EXPECT_EQ(shownText(IDC_DPAD_SELECTION), "On (Shift is held)");
    EXPECT_EQ(shownText(IDC_CENTRE_BUTTON), "Action menu");
    const std::u16string welcome(kWelcomeText);
    // Each UTF-16 unit is narrowed to one char, so the comparison holds only for a welcome text in
    // ASCII.
    EXPECT_EQ(shownText(IDC_DPAD_TEST), std::string(welcome.begin(), welcome.end()));
}

// The pages' rectangles were made for a proportional font: each label, check box and drop-down list's
// choice shows whole on one line in its control, as on the phone.
TEST_F(ConfigDeviceTest, EveryLabelAndChoiceShowsWholeOnOneLine) {
    bootDevice();
    startConfig();
    struct Case {
        int page;
        const char* text;
        int id; // 0: the control whose own text it is
    };
    const Case kCases[] = {
        {0, "Enable on Reset", 0},        {0, "Double Click", 0},          {0, "Repeat after", 0},
        {0, "Capital: E", IDC_DOUBLE_CLICK_ACTION}, {0, "Option: 1", IDC_HOLD_ACTION},
        {0, "Disable in these applications   >>>", 0},
        {1, "4-way selection:", 0},       {1, "Centre button:", 0},        {1, "Test:", 0},
        {1, "On (Shift is held)", IDC_DPAD_SELECTION}, {1, "Action menu", IDC_CENTRE_BUTTON},
    };
    // The pages go in this order because the sheet opens on page 0 and one Right leads to page 1.
    // Rows of the other page are skipped, since the lookups see only the page on show.
    for (int page : {0, 1}) {
        if (page == 1) press("Right");
        ASSERT_EQ((*sheet())["state"]["current"], page);
        for (const Case& c : kCases) {
            if (c.page != page) continue;
            SCOPED_TRACE(c.text);
            // A combo's choice is not its title, so those rows name the control by id. Labels,
            // check boxes and buttons are found by the text itself.
            expectOneLineInside(c.id ? control(c.id) : controlTitled(c.text), c.text);
        }
    }
}

// This action is not the default choice, so the check of the page as it opens does not cover it.
TEST_F(ConfigDeviceTest, TheLongestActionShowsWholeOnOneLine) {
    bootDevice();
    startConfig();
    press("Down", kDownToHoldAction);
    press("Right", 2);
    expectOneLineInside(control(IDC_HOLD_ACTION), "Cycle: e-E-1");
}

// 5 is not an index of the list but counts as on. Opening the page leaves the stored value alone;
// choosing the item writes its index, 1.
TEST_F(ConfigDeviceTest, ADpadSelectionOf5ShowsOnAndChoosingItStores1) {
    bootDevice(storing([](SettingsRecord& r) { r.dpadSelection = 5; }));
    startConfig();
    press("Right");
    EXPECT_EQ(shownText(IDC_DPAD_SELECTION), "On (Shift is held)");
    press("Enter"); // opens the list on the item shown
    press("Enter"); // and chooses it
    EXPECT_EQ(storedRecord().dpadSelection, 1);

    // An empty script only brings Notes to the front. The caret is then put before "abc", so one
    // Right with the modifier held moves the selection's end from 0 to 1.
    inNotes("");
    setNotesText(u"abc", 0, 0);
    play("d:CapsLock d:Right u:Right u:CapsLock");
    EXPECT_EQ(notes().selectionEnd, 1) << "the D-pad selects while the modifier is held";
}

TEST_F(ConfigDeviceTest, CentreButtonNoneStoresZeroAndTheActionMenuStaysShut) {
    // Nothing is changed, so the device starts with a settings file that holds the defaults.
    bootDevice(storing([](SettingsRecord&) {}));
    // Both keys are left down, so the menu is counted while they are held. The play below closes
    // it with Back and releases them before the program starts.
    EXPECT_EQ(inNotes("d:CapsLock d:Enter"), u"");
    EXPECT_EQ(visibleWindows("MNU").size(), 1u) << "the action menu opens with the defaults";
    play("d:Back u:Back u:Enter u:CapsLock");

    startConfig();
    press("Right");
    press("Down");
    const std::size_t sent = traced("cmd 39 48").size();
    // One step left goes from "Action menu" at index 1 to "None" at index 0.
    press("Left");
    EXPECT_EQ(shownText(IDC_CENTRE_BUTTON), "None");
    EXPECT_EQ(storedRecord().centreButton, 0);
    EXPECT_EQ(traced("cmd 39 48").size(), sent + 1) << "the record sent at once";
    inNotes("d:CapsLock d:Enter u:Enter u:CapsLock");
    EXPECT_TRUE(visibleWindows("MNU").empty());
}

// Typing a letter changes the test field, and Close ends the program. The second start shows the
// welcome text again, so the edit lasts only as long as the sheet.
TEST_F(ConfigDeviceTest, TheWelcomeTextIsBackAfterARestart) {
    bootDevice();
    startConfig();
    press("Right");
    press("Down", 2);
    type("Q");
    const std::u16string welcome(kWelcomeText);
    EXPECT_NE(shownText(IDC_DPAD_TEST), std::string(welcome.begin(), welcome.end()));
    chooseFromMenu(1); // Close
    ASSERT_FALSE(sheet());

    startConfig();
    press("Right");
    EXPECT_EQ(shownText(IDC_DPAD_TEST), std::string(welcome.begin(), welcome.end()));
}

// What has the keyboard in the sheet: "tabs" for its tab strip, else the focused control's id.
std::string focusInSheet(const nlohmann::json& window) {
    if (window.value("focus", false))
        return window.value("class", "") == "PropertySheet" ? "tabs" : std::to_string(window.value("id", 0));
    for (const auto& child : window["children"])
        if (std::string found = focusInSheet(child); !found.empty()) return found;
    return {};
}

// Each page reaches the other with the keys alone, whatever its fields take, and the way there changes no
// setting: Up from a page's first field and Down from its last reach the tab strip, where Left and Right
// switch pages; a multi-line field lets go of Up on its first line and Down on its last.
TEST_F(ConfigDeviceTest, EveryPageReachesTheOtherWithTheKeysAndChangesNothing) {
    const struct {
        const char* name;
        std::vector<std::string> keys;
        int page;
        std::string focus;
    } kWays[] = {
        {"D-pad, first list: Up, Left", {"Right", "Up", "Left"}, 0, "tabs"},
        {"D-pad, test field: Up through the lists", {"Right", "Down", "Down", "Up", "Up", "Up", "Left"}, 0, "tabs"},
        {"D-pad, test field from the tabs, Down through its lines", {"Right", "Up", "Up", "Down", "Down", "Down", "Down",
                                                                     "Down", "Down", "Down", "Down", "Down", "Right"},
         0, "tabs"},
        {"Keycaps test field: Down, Right", {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                                             "Right"},
         1, "tabs"},
        {"the tabs, then Down into the page", {"Up", "Right", "Down"}, 1, std::to_string(IDC_DPAD_SELECTION)},
        {"the tabs, then Up to the page's last field", {"Right", "Up", "Left", "Up"}, 0,
         std::to_string(IDC_KEYCAPS_TEST)},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        bootDevice(storing([](SettingsRecord&) {}));
        const auto before = deviceFile(kSettingsFile);
        startConfig();
        const std::size_t sent = traced("cmd 39 48").size();
        for (const std::string& key : way.keys)
            press(key);
        const auto shown = sheet();
        ASSERT_TRUE(shown);
        EXPECT_EQ((*shown)["state"]["current"], way.page);
        EXPECT_EQ(focusInSheet(*shown), way.focus);
        EXPECT_EQ(deviceFile(kSettingsFile), before) << "no setting changed on the way";
        EXPECT_EQ(traced("cmd 39 48").size(), sent);
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace tapvane::config::testing
