// TapvaneLite from its start to its end, through the device's keys: the service looked for and started,
// one instance, the sheet and its softkeys, help, Exit and Close, and a settings file that cannot be read.
#include "tests/config/ConfigDevice.h"

#include "config/AppKey.h"
#include "config/ConfigResources.h"
#include "config/ServiceControl.h"
#include "kernel/Programs.h"
#include "service/host/ServiceProgram.h"
#include "service/host/ServiceResources.h"
#include "shared/FileFormats.h"

#include <ce/files.h>
#include <ce/messages.h>
#include <ce/windows.h>

namespace tapvane::config::testing {
namespace {

// These tests boot a simulated device, start the configuration program on it and judge the outcome
// from outside: the windows on screen, the CurrMainWin registry value, the settings file and the
// trace of commands and program starts. Typing E then shows which record the service works with:
// "E" or "3" needs an active one, while "ee" means the keys pass unchanged. bootDevice comes
// first, because it takes the settings and decides whether a service is already there. The service
// itself is found and counted by this window class.
constexpr std::string_view kServiceClass = "_Tapvane_HIDE_WND_";

// With no service running after the boot, the configuration program has to launch one itself and
// wait for it.
ConfigDeviceTest::Setup withoutService() {
    ConfigDeviceTest::Setup setup;
    setup.serviceAtBoot = false;
    return setup;
}

// Gives a handle in the form CurrMainWin holds it, so a handle of 1234 becomes "1234". The digits
// are ASCII, so widening them one by one to char16_t loses nothing.
std::u16string decimal(HWND window) {
    const std::string text = std::to_string(reinterpret_cast<std::uintptr_t>(window));
    return std::u16string(text.begin(), text.end());
}

// Tests that need stored settings change one field of this record, so a result that differs from
// the default can be traced to that field.
SettingsRecord defaults() {
    SettingsRecord record;
    applyDefaults(record);
    return record;
}

// Builds the expected file byte for byte: the 48-byte encoded record, then a two-byte count of
// zero. A record of another length would also break the tests that look for "cmd 39 48".
std::string defaultFile() {
    const auto record = encode(defaults());
    std::string bytes(record.begin(), record.end());
    bytes += std::string(2, '\0'); // an empty exception list
    return bytes;
}

// The double click is tried before and after the start, so the change from "ee" to "E" can only
// come from what the program wrote and sent.
TEST_F(ConfigDeviceTest, FirstStartOpensKeycapsWritesTheDefaultsAndSwitchesTheServiceOn) {
    bootDevice();
    EXPECT_EQ(doubleClickE(), u"ee") << "the service found no settings file and passes every key";
    startConfig();

    const auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->value("foreground", false));
    EXPECT_EQ((*shown)["state"]["tabs"], (nlohmann::json{"Keycaps", "D-pad"}));
    EXPECT_EQ((*shown)["state"]["current"], 0) << "the sheet opens on Keycaps";
    EXPECT_EQ((*shown)["state"]["version"], 524) << "the sheet callback's answer to PSCB_GETVERSION";
    EXPECT_EQ(softkeys(), (std::vector<std::string>{"Deactivate", "Menu"}));
    // A later start looks here for the sheet to bring forward, so the value has to be the handle
    // of the sheet window itself.
    EXPECT_EQ(registryValue(kCurrMainWinValue), decimal(handleOf(*shown)));
    EXPECT_EQ(deviceFile(kSettingsFile), defaultFile()) << "the defaults with an empty list, 50 bytes";
    EXPECT_EQ(shortcutTarget(kStartupShortcut), kQuotedServicePath);
    EXPECT_FALSE(reportBox());
    // The layout, the list of the file just made, the record: in the order of the sheet's construction.
    const std::u16string_view layout = u"\\My Documents\\Tapvane Lite\\Test.lay";
    // The length counts UTF-16 bytes with the terminating zero: the path has 35 characters, so 2 *
    // (35 + 1) = 72 and the expected line is "cmd 38 72".
    const std::string loadLayout = "cmd 38 " + std::to_string(2 * (layout.size() + 1));
    // The whole list is compared, so a command sent twice or in another order fails just as a
    // missing one does.
    EXPECT_EQ(traced("cmd "), (std::vector<std::string>{loadLayout, "cmd 40 0", "cmd 39 48"}));

    EXPECT_EQ(doubleClickE(), u"E") << "the service was sent the default record: a double click gives capitals";
}

TEST_F(ConfigDeviceTest, AMissingServiceIsLaunchedAndGivenItsHundredMilliseconds) {
    bootDevice(withoutService());
    // If a service were already up, the program would have no reason to launch one and the checks
    // below would test nothing.
    ASSERT_EQ(windowsOfClass(kServiceClass), 0u);
    sim().launch(kConfigExecutablePath);
    EXPECT_EQ(traced("start \"\\Program Files\\Tapvane Lite\\TPVLServ.exe\""),
              std::vector<std::string>{"start \"\\Program Files\\Tapvane Lite\\TPVLServ.exe\""})
        << "launched from the program's own folder, without arguments";
    EXPECT_EQ(windowsOfClass(kServiceClass), 1u);
    // Both sides of the limit are tested: with the 100 ms of the test's name, there is no sheet
    // after 99 ms and there is one after the next millisecond.
    device().advance(kServiceStartWaitMs - 1);
    EXPECT_FALSE(sheet()) << "the program still waits";
    device().advance(1);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(doubleClickE(), u"E") << "the service it started has the record";
}

TEST_F(ConfigDeviceTest, ARunningServiceIsLeftAloneAndTheSheetOpensAtOnce) {
    bootDevice();
    // Launched with no advance() afterwards, so a program that waited here would have no sheet yet
    // when the next line looks for it.
    sim().launch(kConfigExecutablePath);
    EXPECT_TRUE(sheet()) << "no wait when the service runs";
    EXPECT_TRUE(traced("TPVLServ").empty()) << "nothing launched";
    EXPECT_EQ(windowsOfClass(kServiceClass), 1u);
    // One service window would also be there if the service had been replaced; only the process of
    // the boot still running shows that it was left alone.
    EXPECT_TRUE(device().processRunning(sim().serviceProcess())) << "the service of the boot still serves";
}

TEST_F(ConfigDeviceTest, ASecondStartBringsTheFirstSheetForwardAndEndsWithCode0) {
    bootDevice();
    startConfig();
    const auto first = sheet();
    ASSERT_TRUE(first);
    // No text is typed: Notes only has to take the foreground, so that the later foreground check
    // can be credited to the second start.
    inNotes("");
    EXPECT_FALSE(sheet()->value("foreground", true));

    const DWORD second = startConfig();
    EXPECT_EQ(device().exitCode(second), 0u);
    EXPECT_EQ(windowsOfClass("PropertySheet"), 1u);
    // A count of one would also fit a first sheet that was closed and replaced, so the handles are
    // compared too.
    EXPECT_EQ(handleOf(*sheet()), handleOf(*first));
    EXPECT_TRUE(sheet()->value("foreground", false));
}

// Brought forward again, the sheet gives the keyboard back to the field that had it, so the keys go on
// working on the page where the user left it.
TEST_F(ConfigDeviceTest, ASheetBroughtForwardAgainGivesTheKeyboardBackToItsField) {
    bootDevice();
    startConfig();
    press("Down", 2);
    ASSERT_TRUE(control(IDC_DOUBLE_CLICK_ACTION).value("focus", false)) << "Down, Down reaches Double Click";
    inNotes("");

    // This run finds the sheet already open and hands over to it, so the focus checked next
    // belongs to the same field as before the switch to Notes.
    startConfig();
    EXPECT_TRUE(control(IDC_DOUBLE_CLICK_ACTION).value("focus", false));
    press("Left");
    EXPECT_EQ(shownText(IDC_DOUBLE_CLICK_ACTION), "Option: 1") << "the field takes the keys again";
}

TEST_F(ConfigDeviceTest, ASecondStartAlsoRestartsAServiceThatHasGone) {
    bootDevice();
    startConfig();
    const auto service = sim().findWindow([](const nlohmann::json& w) { return w.value("class", "") == kServiceClass; });
    ASSERT_TRUE(service);
    HWND serviceWindow = handleOf(*service);
    // The message is posted, not sent, so the service window is gone only after the device has run
    // until idle.
    asProgram([&] { PostMessageW(serviceWindow, WM_CLOSE, 0, 0); });
    device().runUntilIdle();
    ASSERT_EQ(windowsOfClass(kServiceClass), 0u);

    const DWORD second = startConfig();
    EXPECT_EQ(device().exitCode(second), 0u);
    // The one line belongs to the second run: a service started by the boot leaves no such line,
    // and the first run found it already there.
    EXPECT_EQ(traced("start \"\\Program Files\\Tapvane Lite\\TPVLServ.exe\"").size(), 1u)
        << "the service is looked for before the single-instance test";
    EXPECT_EQ(windowsOfClass(kServiceClass), 1u);
    EXPECT_EQ(windowsOfClass("PropertySheet"), 1u);
}

TEST_F(ConfigDeviceTest, CurrMainWinThatNamesNoWindowLetsTheSheetOpen) {
    // The cases are an empty value, text without digits, a number that belongs to no window and a
    // negative number. In each the program must open its own sheet and overwrite the value.
    for (std::u16string_view stale : {u"", u"no digits", u"999999", u"-5"}) {
        SCOPED_TRACE(std::string(stale.begin(), stale.end()));
        bootDevice();
        putRegistryValue(kCurrMainWinValue, stale);
        startConfig();
        ASSERT_TRUE(sheet());
        EXPECT_EQ(registryValue(kCurrMainWinValue), decimal(handleOf(*sheet())));
        // The fixture is torn down and set up by hand so that each value meets a fresh device. The
        // last SetUp leaves one for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(ConfigDeviceTest, CurrMainWinNamingAnotherWindowBringsThatWindowForward) {
    bootDevice();
    inNotes("");
    const auto notes = sim().findWindow([](const nlohmann::json& w) { return w.value("class", "") == "NotesMain"; });
    ASSERT_TRUE(notes);
    startConfig();
    // The sheet has to be in front here, or Notes being in front at the end would not prove that
    // the second start put it there.
    ASSERT_TRUE(sheet()->value("foreground", false));
    // A value left behind whose number now belongs to Notes.
    putRegistryValue(kCurrMainWinValue, decimal(handleOf(*notes)));

    const DWORD process = startConfig();
    EXPECT_EQ(device().exitCode(process), 0u);
    EXPECT_EQ(windowsOfClass("PropertySheet"), 1u) << "no second sheet";
    const auto front = sim().findWindow([](const nlohmann::json& w) { return w.value("foreground", false); });
    ASSERT_TRUE(front);
    EXPECT_EQ(front->value("class", ""), "NotesMain") << "IsWindow is the only test";
}

TEST_F(ConfigDeviceTest, TheLeftSoftkeyDeactivatesAndActivatesAgain) {
    bootDevice();
    startConfig();
    // The start sends the record once by itself, so the presses below are counted from this
    // number: one more after Deactivate, two more after Activate.
    const std::size_t sentAtStart = traced("cmd 39 48").size();
    press("Softkey1");
    EXPECT_EQ(softkeys()[0], "Activate");
    EXPECT_EQ(storedRecord().enabled, 0);
    EXPECT_EQ(traced("cmd 39 48").size(), sentAtStart + 1) << "the record sent at once";
    EXPECT_EQ(doubleClickE(), u"ee") << "the service passes every key";
    EXPECT_EQ(holdE(400), u"e");

    inNotes("");
    sim().launch(kConfigExecutablePath); // the sheet forward again
    press("Softkey1");
    EXPECT_EQ(softkeys()[0], "Deactivate");
    EXPECT_EQ(storedRecord().enabled, 1);
    EXPECT_EQ(traced("cmd 39 48").size(), sentAtStart + 2);
    EXPECT_EQ(doubleClickE(), u"E");
}

// One line a menu item: its number, text and command, "-" for a separator.
std::vector<std::string> menuLines(const nlohmann::json& menu) {
    std::vector<std::string> lines;
    for (const auto& item : menu["state"]["items"]) {
        // A separator has neither number nor text to print, so it is dealt with before the fields
        // of a normal item are read.
        if (item.value("separator", false)) {
            lines.emplace_back("-");
            continue;
        }
        // An item without a number gets no prefix, and a missing id prints as 0. Exit becomes "4
        // Exit 40001", while Keymap Files, which opens a submenu, becomes "2 Keymap Files 0 >".
        std::string line = item.contains("number") ? std::to_string(item["number"].get<int>()) + " " : "";
        line += item.value("text", "") + " " + std::to_string(item.value("id", 0));
        lines.push_back(item.value("submenu", false) ? line + " >" : line);
    }
    return lines;
}

TEST_F(ConfigDeviceTest, TheMenuSoftkeyOpensTheMenuWithKeymapFilesListingTheLayouts) {
    bootDevice();
    startConfig();
    press("Softkey2");
    auto menus = visibleWindows("MNU");
    ASSERT_EQ(menus.size(), 1u);
    // The numbers run on across separators: Keymap Files is 2 although it is the third line.
    const std::vector<std::string> expected{"1 Help 40030", "-", "2 Keymap Files 0 >", "3 Edit Key-Mapping... 40043",
                                            "-",            "4 Exit 40001", "5 Close 1"};
    EXPECT_EQ(menuLines(menus[0]), expected);

    // One Down goes from Help to Keymap Files, passing over the separator, and Right opens its
    // submenu.
    press("Down");
    press("Right");
    menus = visibleWindows("MNU");
    ASSERT_EQ(menus.size(), 2u) << "Keymap Files opened";
    // Both menus are of the same class, so the submenu is picked by its level and not by its place
    // in the list, which the test does not rely on.
    const auto& submenu = menus[0]["state"].value("level", 0) == 1 ? menus[0] : menus[1];
    EXPECT_EQ(menuLines(submenu), std::vector<std::string>{"1 Test.lay 20000"}) << "rebuilt as the popup opened";
    press("Enter");
    EXPECT_TRUE(visibleWindows("MNU").empty());
    EXPECT_TRUE(sheet()) << "choosing the current layout leaves the sheet open";
    press("Softkey2");
    press("Back");
    EXPECT_TRUE(visibleWindows("MNU").empty());
    EXPECT_TRUE(sheet()) << "Back closes the menu, not the sheet";
}

TEST_F(ConfigDeviceTest, HelpFromTheMenuAndFromTheHelpKeyOpensTheHelpDocument) {
    bootDevice();
    startConfig();
    // The numbers used with chooseFromMenu count the items from the bottom without the separators:
    // 1 is Close, 2 is Exit and 5 is Help.
    chooseFromMenu(5);
    const std::string viewer = "start \"\\Windows\\peghelp.exe\" file:TapvaneLite.htm";
    EXPECT_EQ(traced("peghelp"), std::vector<std::string>{viewer});
    EXPECT_FALSE(sheet()->value("foreground", true)) << "the viewer is in front";
    press("Back"); // closes the viewer
    ASSERT_TRUE(sheet()->value("foreground", false));

    press("Help");
    EXPECT_EQ(traced("start \"\\Windows\\peghelp.exe\""), (std::vector<std::string>{viewer, viewer}));
    press("Back");
    EXPECT_TRUE(sheet()) << "help leaves the sheet open";

    HWND shown = handleOf(*sheet());
    // Starts at 0 so that the expected 1 can only be the sheet's own reply.
    LRESULT answer = 0;
    asProgram([&] { answer = SendMessageW(shown, WM_HELP, 0, 0); });
    device().runUntilIdle();
    EXPECT_EQ(answer, 1) << "WM_HELP is answered 1";
}

TEST_F(ConfigDeviceTest, ExitStopsTheServiceAndEndsTheProgram) {
    bootDevice();
    const DWORD process = startConfig();
    chooseFromMenu(2);
    EXPECT_FALSE(sheet());
    EXPECT_EQ(device().exitCode(process), 0u);
    EXPECT_EQ(traced("close"), std::vector<std::string>{"close"}) << "the service window got WM_CLOSE";
    EXPECT_EQ(windowsOfClass(kServiceClass), 0u);
    EXPECT_FALSE(device().processRunning(sim().serviceProcess()));
    // nullopt means that the value itself is gone, not merely emptied.
    EXPECT_EQ(registryValue(kCurrMainWinValue), std::nullopt);
    EXPECT_EQ(doubleClickE(), u"ee") << "no service, no changes";

    startConfig();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(windowsOfClass(kServiceClass), 1u) << "the next start brings the service back";
    EXPECT_EQ(doubleClickE(), u"E");
}

TEST_F(ConfigDeviceTest, ExitWithoutAServiceStillEnds) {
    bootDevice(withoutService());
    // A service that never comes up.
    ce::kernel::registerProgram(std::u16string(service::kServiceExecutablePath), [](HINSTANCE, LPCWSTR) { return 0; });
    const DWORD process = startConfig();
    // A service that never shows its window must not keep the sheet from opening; only then can
    // Exit be tried without one.
    ASSERT_TRUE(sheet());
    chooseFromMenu(2);
    EXPECT_FALSE(sheet());
    EXPECT_EQ(device().exitCode(process), 0u);
    // The real entry point and its resources go back under the same path, so that a later test
    // launching the service does not get the program that returns at once.
    ce::kernel::registerProgram(std::u16string(service::kServiceExecutablePath), &service::serviceMain,
                                &service::serviceResources());
}

TEST_F(ConfigDeviceTest, CloseEndsTheProgramAndKeepsTheService) {
    bootDevice();
    const DWORD process = startConfig();
    // Deactivating makes the service's state differ from the defaults, so the "ee" at the end
    // shows that it kept this record. The window count before it rules out that the service is
    // simply gone.
    press("Softkey1"); // deactivated: the last record sent
    chooseFromMenu(1);
    EXPECT_FALSE(sheet());
    EXPECT_EQ(device().exitCode(process), 0u);
    EXPECT_EQ(registryValue(kCurrMainWinValue), std::nullopt);
    EXPECT_EQ(windowsOfClass(kServiceClass), 1u);
    EXPECT_TRUE(traced("close").empty());
    EXPECT_EQ(doubleClickE(), u"ee") << "the service keeps the settings it was sent";
}

TEST_F(ConfigDeviceTest, ADamagedSettingsFileIsReportedAndTheSheetStillOpens) {
    SettingsRecord stored = defaults();
    stored.doubleClickAction = 1;
    const auto bytes = encode(stored);
    // The record, then a count of two texts and nothing more.
    Setup setup;
    setup.settingsBytes = std::string(bytes.begin(), bytes.end()) + std::string("\x02\x00", 2);
    bootDevice(setup);
    sim().launch(kConfigExecutablePath);
    device().advance(kServiceStartWaitMs);

    const auto box = reportBox();
    ASSERT_TRUE(box) << "the report box is on screen";
    const std::string text = (*box)["state"].value("text", "");
    EXPECT_EQ(text.rfind("vela::IOException (26)\r\n", 0), 0u) << text; // end of file, 38
    EXPECT_FALSE(sheet()) << "the box comes first";
    press("Enter");
    EXPECT_FALSE(reportBox());

    ASSERT_TRUE(sheet()) << "the sheet opens with what was read";
    EXPECT_EQ(shownText(1005), "Option: 1");

    // The first change writes the file whole: the record and the list read so far, which is empty.
    press("Softkey1", 2); // Activate, then Deactivate again
    EXPECT_FALSE(reportBox());
    const auto written = deviceFile(kSettingsFile);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->substr(kSettingsRecordSize), std::string("\0\0", 2)) << "a count of 0";
    EXPECT_EQ(doubleClickE(), u"3") << "the record read was sent";

    // So the next start opens without the box.
    startConfig(); // brings the open sheet forward
    chooseFromMenu(1); // Close
    ASSERT_FALSE(sheet());
    startConfig();
    EXPECT_FALSE(reportBox());
    ASSERT_TRUE(sheet());
    EXPECT_EQ(shownText(1005), "Option: 1");
}

// A device whose settings file holds this record and an empty list.
ConfigDeviceTest::Setup storedRecordWithoutList(const SettingsRecord& record) {
    tools::SettingsImage image;
    image.record = record;
    image.exceptions = std::vector<tools::FileText>{};
    ConfigDeviceTest::Setup setup;
    setup.settings = image;
    return setup;
}

// A file of a later version keeps its record unless the user has it replaced. A change the user declines
// to write over it goes back on the page too: the page shows what the service does.
TEST_F(ConfigDeviceTest, AChangeNotWrittenOverALaterVersionsFileGoesBackOnThePage) {
    SettingsRecord stored = defaults();
    stored.version = kSettingsVersion + 1;
    stored.doubleClickAction = 0;
    bootDevice(storedRecordWithoutList(stored));
    startConfig();
    const auto before = deviceFile(kSettingsFile);
    ASSERT_TRUE(before);
    EXPECT_EQ(shownText(1005), "Capital: E") << "the defaults: a later version's record is not read";
    const auto question = [this] {
        return sim().findWindow([](const nlohmann::json& w) {
            return w.value("class", "") == "MessageBox" && w["state"].value("caption", "") == "Tapvane Lite";
        });
    };

    press("Down", 2);
    press("Left"); // Double Click: "Option: 1"
    ASSERT_TRUE(question()) << "replace the later version's file?";
    press("Softkey2"); // No
    EXPECT_FALSE(question());
    EXPECT_EQ(deviceFile(kSettingsFile), before);
    EXPECT_EQ(shownText(1005), "Capital: E");
    press("Softkey1"); // Deactivate
    ASSERT_TRUE(question());
    press("Softkey2"); // No
    EXPECT_EQ(softkeys()[0], "Deactivate");
    EXPECT_EQ(deviceFile(kSettingsFile), before);
    EXPECT_EQ(doubleClickE(), u"E") << "the service has the defaults it was sent at the start";
}

// A settings file that is there but cannot be opened: the box names it, the pages show the defaults, and
// what the user changes meanwhile is refused with the box, touches neither the file nor the start-up
// shortcut, and goes over the file's own values once it reads.
TEST_F(ConfigDeviceTest, ASettingsFileInUseIsReportedAndNeverWrittenOver) {
    SettingsRecord stored = defaults();
    stored.holdAction = 3;
    stored.doubleClickTimeout = 200;
    bootDevice(storedRecordWithoutList(stored));
    startConfig();
    chooseFromMenu(1); // Close: the shortcut has been made for the stored "Enable on Reset"
    ASSERT_EQ(shortcutTarget(kStartupShortcut), kQuotedServicePath);
    const std::string before = *deviceFile(kSettingsFile);
    // Held open by someone else, as the service holds it while it writes a cursor mode.
    HANDLE held = CreateFileW(kSettingsFile, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    sim().launch(kConfigExecutablePath);
    device().advance(kServiceStartWaitMs);
    auto box = reportBox();
    ASSERT_TRUE(box);
    const std::string text = (*box)["state"].value("text", "");
    EXPECT_EQ(text.rfind("vela::IOException (20)", 0), 0u) << "sharing violation, 32";
    EXPECT_NE(text.find("The settings file \"\\Program Files\\Tapvane Lite\\TapvaneLite.dat\" cannot be opened: it "
                        "is in use by another program."),
              std::string::npos)
        << text;
    press("Enter");
    ASSERT_TRUE(sheet());
    EXPECT_EQ(shownText(1006), "Option: 1") << "the defaults, not a record of zeros";
    EXPECT_EQ(softkeys()[0], "Deactivate");

    // Changes while the file is still held are refused with the box; nothing reaches the file, and
    // unticking "Enable on Reset" leaves the shortcut there.
    press("Softkey1");
    ASSERT_TRUE(reportBox());
    EXPECT_FALSE(sheet()->value("enabled", true)) << "the box is owned by the active window, the sheet";
    press("Enter");
    press("Down", 1);
    press("Enter"); // "Enable on Reset" unticked
    ASSERT_TRUE(reportBox());
    press("Enter");
    EXPECT_EQ(shortcutTarget(kStartupShortcut), kQuotedServicePath) << "the refused save changed nothing";
    EXPECT_EQ(deviceFile(kSettingsFile), std::nullopt) << "still held";
    CloseHandle(held);
    EXPECT_EQ(deviceFile(kSettingsFile), before);

    // Once it reads, the changes go over the file's own values, the pages show them and the shortcut
    // follows what is stored.
    press("Down", 4); // to the Hold Down action, "Option: 1"
    press("Right");
    EXPECT_FALSE(reportBox());
    SettingsRecord expected = stored;
    expected.enabled = 0;
    expected.enableOnReset = 0;
    expected.holdAction = 2;
    EXPECT_EQ(storedRecord(), expected) << "every change made while it was held, over the file's values";
    EXPECT_EQ(shownText(1006), "Capital: E");
    EXPECT_EQ(shownText(1008), "200") << "the file's own timeout";
    EXPECT_EQ(softkeys()[0], "Activate");
    EXPECT_EQ(shortcutTarget(kStartupShortcut), std::nullopt);
}

// Without a change, the file is read again when a page comes to the front: the pages, the service and
// the shortcut then follow it.
TEST_F(ConfigDeviceTest, ASettingsFileInUseIsReadWhenAPageComesToTheFront) {
    SettingsRecord stored = defaults();
    stored.holdAction = 3;
    stored.enableOnReset = 0;
    bootDevice(storedRecordWithoutList(stored));
    ASSERT_TRUE(putDeviceFile(kStartupShortcut, "stale"));
    HANDLE held = CreateFileW(kSettingsFile, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    sim().launch(kConfigExecutablePath);
    device().advance(kServiceStartWaitMs);
    ASSERT_TRUE(reportBox());
    press("Enter");
    const std::size_t sent = traced("cmd 39 48").size();
    CloseHandle(held);

    press("Right"); // to the D-pad page
    press("Up");
    press("Left"); // and back to Keycaps
    EXPECT_FALSE(reportBox());
    EXPECT_EQ(shownText(1006), "Cycle: e-E-1");
    EXPECT_EQ(traced("cmd 39 48").size(), sent + 1) << "the record read is sent once";
    EXPECT_EQ(shortcutTarget(kStartupShortcut), std::nullopt) << "the stored value has no shortcut";
    EXPECT_EQ(holdE(700), u"1") << "the service cycles as stored";
}

} // namespace
} // namespace tapvane::config::testing
