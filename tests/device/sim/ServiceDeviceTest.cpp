// TPVLServ on the whole device: hardware keys through the hook, the engine and the injections into Notes,
// on the virtual clock; the commands of the configuration program; start-up and stop.
#include "tests/device/sim/WholeDevice.h"

#include "kernel/Programs.h"
#include "shared/CommandChannel.h"
#include "shared/Commands.h"

#include <ce/keyboard.h>
#include <ce/threads.h>
#include <ce/windows.h>

#include <atomic>
#include <cstdio>

namespace tapvane::sim::testing {
namespace {

// Plays key scripts on a booted device and judges the service mostly by the text that Notes ends
// up with; where text cannot tell, the tests read the trace, the windows or the process state. The
// usual probe is a double click on E with 50 ms between: E means the engine corrected it, ee that
// both presses passed unchanged. Layout and settings for the start go into Boot before boot runs;
// later changes reach the running service through its commands. The capture tests also share
// atomics with a program on its own thread, so each run resets them first.
struct Typing {
    const char* name;
    void (*adjust)(SettingsRecord&);
    std::string_view script;
    std::u16string_view text;
    friend void PrintTo(const Typing& typing, std::ostream* os) { *os << typing.name; }
};

void defaults(SettingsRecord&) {}
void cycle(SettingsRecord& r) {
    r.holdAction = static_cast<std::uint16_t>(KeyAction::Cycle);
}
// Builds on cycle, so the two differ only in the 400 ms after which a finished string starts over.
void cycleRepeating(SettingsRecord& r) {
    cycle(r);
    r.holdRepeatAfter = 400;
}

// The waits sit on both sides of the 160 ms double-click time: a tap on W shows nothing after 159
// ms and w after 160, and a second E after 161 ms counts as a new press. When cycling, a held E
// shows E at 200 ms and 1 at 400. It then stays at 1, unless repeating is set: that row holds the
// key for 1200 ms in all and ends on e.
const Typing kTyping[] = {
    {"UnconfiguredKeysTypeThemselves", defaults, "d:H u:H d:I u:I", u"hi"},
    {"CharDoubleClickShowsTheShiftCodeNotTheKey", defaults, "d:E u:E t:100 d:E u:E", u"E"},
    {"CharSecondPressTooLateTypesTheKeyTwice", defaults, "d:E u:E t:161 d:E u:E", u"ee"},
    {"CharHeldShowsTheOptionCode", defaults, "d:E t:100 d:E t:100 d:E t:100 d:E u:E", u"3"},
    {"CycleStepsThroughTheString", cycle, "d:E t:200", u"E"},
    {"CycleSecondStep", cycle, "d:E t:400", u"1"},
    {"CycleStopsAtTheEndOfTheString", cycle, "d:E t:600 d:E t:400 d:E u:E", u"1"},
    {"CycleStartsOverAfterRepeatAfter", cycleRepeating, "d:E t:600 t:400 t:200", u"e"},
    {"VKeyTapIsHeldBackUntilTheDoubleClickTimeout", defaults, "d:W u:W t:159", u""},
    {"VKeyTapComesOutAfterTheDoubleClickTimeout", defaults, "d:W u:W t:160", u"w"},
    {"VKeyDoubleClickShowsTheShiftCode", defaults, "d:W u:W t:50 d:W u:W t:500", u"W"},
    {"FakeKeyTypesItsReplacement", defaults, "d:F u:F", u"g"},
    {"FakeKeyWithNothingTypesNothing", defaults, "d:Z u:Z d:H u:H", u"h"},
};

class TypingTest : public WholeDeviceTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(TypingTest, NotesShows) {
    Boot how;
    // The record has to be changed before boot, which hands it to the device.
    GetParam().adjust(how.settings->record);
    boot(how);
    play(GetParam().script);
    EXPECT_EQ(text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(ThroughTheService, TypingTest, ::testing::ValuesIn(kTyping),
                         [](const auto& p) { return std::string(p.param.name); });

// The same double click without Control gives the shift code, so three empty traces show that the
// engine stood aside rather than that the key has no codes.
TEST_F(WholeDeviceTest, WithControlHeldKeyDownsPassUntouched) {
    boot();
    play("d:Control d:E u:E t:50 d:E u:E u:Control");
    EXPECT_TRUE(deviceTrace("char ").empty()) << "nothing was posted";
    EXPECT_TRUE(deviceTrace("inject ").empty()) << "nothing was injected";
    EXPECT_TRUE(deviceTrace("-> swallow").empty()) << "no key was swallowed";
}

TEST_F(WholeDeviceTest, WithoutASettingsFileEveryKeyPasses) {
    Boot how;
    how.settings.reset();
    boot(how);
    play("d:E u:E t:50 d:E u:E");
    EXPECT_EQ(text(), u"ee");
}

TEST_F(WholeDeviceTest, NotesOnTheExceptionListIsLeftAlone) {
    Boot how;
    // The list holds pairs of title and path. The matching pair comes second and its path is in
    // capitals, so the search must go past the first pair and ignore case.
    how.settings =
        testSettings({u"Other", u"\\Program Files\\Other\\other.exe", u"Notes", u"\\WINDOWS\\NOTES.EXE"});
    boot(how);
    play("d:E u:E t:50 d:E u:E");
    EXPECT_EQ(text(), u"ee");
}

TEST_F(WholeDeviceTest, ReloadedExceptionsTakeEffectAtTheNextKeyDown) {
    boot();
    // The closing 500 ms let the double-click time run out, so the next E does not join this one.
    play("d:E u:E t:50 d:E u:E t:500");
    ASSERT_EQ(text(), u"E");

    // Only the file changes here; the service still works with the list it has, so the next double
    // click is corrected once more.
    const auto excluded = tools::settingsImageBytes(testSettings({u"Notes", u"\\Windows\\notes.exe"}));
    ASSERT_TRUE(putDeviceFile(u"\\Program Files\\Tapvane Lite\\TapvaneLite.dat",
                              std::string(excluded.begin(), excluded.end())));
    play("d:E u:E t:50 d:E u:E t:500");
    EXPECT_EQ(text(), u"EE") << "the list is read only when the service is told";

    EXPECT_EQ(sendToService(kReloadExceptionsArgument, CMD_RELOAD_EXCEPTIONS, 0, nullptr), 0);
    play("d:E u:E t:50 d:E u:E");
    EXPECT_EQ(text(), u"EEee") << "the focus did not change, yet Notes is tested again";
}

TEST_F(WholeDeviceTest, SetSettingsWithEnabled0SwitchesTheEngineOff) {
    boot();
    SettingsRecord off;
    applyDefaults(off);
    // The whole record is sent each time, so off and on differ in this one field.
    off.enabled = 0;
    sendRecord(off);
    play("d:E u:E t:50 d:E u:E");
    EXPECT_EQ(text(), u"ee");
    off.enabled = 1;
    sendRecord(off);
    // The wait keeps the new double click apart from the presses made while the engine was off.
    play("t:500 d:E u:E t:50 d:E u:E");
    EXPECT_EQ(text(), u"eeE");
}

TEST_F(WholeDeviceTest, ALoadedLayoutIsUsedFromTheNextKey) {
    boot();
    auto layout = testLayout();
    // The test layout gives E for this double click, so an X can only come from the loaded file.
    layout.entries[0]['E'].shiftCode = KeyCode{static_cast<std::uint16_t>(CodeType::Char), u'X'};
    const auto bytes = tools::layoutImageBytes(layout);
    const std::u16string path = u"\\My Documents\\Tapvane Lite\\Other.lay";
    ASSERT_TRUE(putDeviceFile(path, std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(sendToService(0, CMD_LOAD_LAYOUT, loadLayoutPayloadSize(path.size()), path.c_str()), 0);
    play("d:E u:E t:50 d:E u:E");
    EXPECT_EQ(text(), u"X");
}

// A window on a thread of its own that answers every key event the service forwards to it.
std::atomic<int> forwardedEvents{0};
// The test sets this before the program starts, and the window procedure gives it back for each
// key event: zero lets the key go on, nonzero swallows it.
std::atomic<LRESULT> captureReply{0};
// Null until the program has made its window; the test reads it from another thread to learn the
// handle it has to register.
std::atomic<HWND> captureWindow{nullptr};

// Counts a message only if the command, the payload size and the key message in wParam all fit, so
// a malformed event shows up as a wrong count. Other data messages get 0, which swallows nothing.
LRESULT captureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->dwData == CMD_KEY_EVENT && data->cbData == kKeyEventPayloadSize &&
            (wParam == WM_KEYDOWN || wParam == WM_KEYUP)) {
            ++forwardedEvents;
            return captureReply.load();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A program of its own, as the configuration program's capture dialog is.
int captureProgram(HINSTANCE, LPCWSTR) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &captureProc;
    wc.lpszClassName = u"CaptureTest";
    RegisterClassW(&wc);
    // Without WS_VISIBLE the window stays hidden, but messages still reach it.
    captureWindow =
        CreateWindowExW(0, u"CaptureTest", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the loop on
    // both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

struct Capture {
    const char* name;
    const char16_t* program; // where the capture window's program is installed
    LRESULT reply;
    int forwarded;
    std::u16string_view text;
    friend void PrintTo(const Capture& c, std::ostream* os) { *os << c.name; }
};

// The script has two presses and two releases of E, hence 4 events. The refused window would also
// answer 1, so the E in Notes and the count of 0 show that it was never asked.
const Capture kCaptures[] = {
    {"ReplyingZeroLetsEveryKeyGoOn", u"\\Program Files\\Tapvane Lite\\TapvaneLite.exe", 0, 4, u"E"},
    {"ReplyingNonzeroSwallowsEveryKey", u"\\Program Files\\Tapvane Lite\\TapvaneLite.exe", 1, 4, u""},
    {"AnotherProgramsWindowIsRefused", u"\\Windows\\keylogger.exe", 1, 0, u"E"},
};

class CaptureTest : public WholeDeviceTest, public ::testing::WithParamInterface<Capture> {};

TEST_P(CaptureTest, EveryKeyGoesToTheCaptureWindowFirst) {
    boot();
    // These variables outlive a test, so values from the previous case have to go before the
    // program starts.
    forwardedEvents = 0;
    captureReply = GetParam().reply;
    captureWindow = nullptr;
    ce::kernel::registerProgram(GetParam().program, &captureProgram);
    ASSERT_NE(sim().launch(GetParam().program), 0u);
    ASSERT_NE(captureWindow.load(), nullptr);
    // The service answers 0 for the refused window as well; the refusal shows only in the count
    // and the text below.
    EXPECT_EQ(
        sendToService(reinterpret_cast<WPARAM>(captureWindow.load()), CMD_SET_CAPTURE_WINDOW, 0, nullptr), 0);

    play("d:E u:E t:50 d:E u:E t:500");
    EXPECT_EQ(forwardedEvents, GetParam().forwarded);
    EXPECT_EQ(text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Windows, CaptureTest, ::testing::ValuesIn(kCaptures),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WholeDeviceTest, ASecondServiceLeavesOneInstanceAndShowsNothing) {
    boot();
    const DWORD first = sim().serviceProcess();
    const DWORD second = sim().startService();
    ASSERT_NE(second, 0u);
    // The second process needs to run to its end before its state is checked. It exits with 0, so
    // finding another instance is not treated as an error.
    device().runUntilIdle();
    EXPECT_FALSE(device().processRunning(second));
    EXPECT_EQ(device().exitCode(second), 0u);
    EXPECT_TRUE(device().processRunning(first));
    EXPECT_EQ(windowsOfClass("_Tapvane_HIDE_WND_"), 1u);
    EXPECT_TRUE(visibleWindows("MessageBox").empty());
    play("d:E u:E t:50 d:E u:E");
    EXPECT_EQ(text(), u"E") << "one service, so one correction";
}

TEST_F(WholeDeviceTest, EnterHeldForASecondKeepsTheServiceFromStarting) {
    Boot how;
    how.startService = false;
    boot(how);
    // Enter goes down before the service starts, so the guard finds it already held.
    play("d:Enter");
    const DWORD service = sim().startService();
    play("t:999");
    EXPECT_TRUE(visibleWindows("MessageBox").empty()) << "the guard waits a whole second";
    // 999 ms and this one make the full second.
    play("t:1");
    const auto boxes = visibleWindows("MessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["state"].value("text", ""),
              "Tapvane Lite did not start because the Enter key has been hold down for one second.");
    EXPECT_EQ(boxes[0]["state"].value("caption", ""), "Tapvane Lite");
    EXPECT_EQ(boxes[0]["state"].value("type", 0u), 0x10030u);
    EXPECT_EQ(windowsOfClass("_Tapvane_HIDE_WND_"), 0u);
    // Enter is still down from the start, so it has to be released before a new press can close
    // the box. Only then does the process end, without ever having made its window.
    play("u:Enter d:Enter u:Enter");
    EXPECT_FALSE(device().processRunning(service));
    EXPECT_EQ(windowsOfClass("_Tapvane_HIDE_WND_"), 0u);
}

TEST_F(WholeDeviceTest, EnterReleasedWithinTheSecondLetsTheServiceStart) {
    Boot how;
    how.startService = false;
    boot(how);
    play("d:Enter");
    sim().startService();
    // The window is there after 600 ms in all, so letting go of Enter ends the wait early instead
    // of at the full second.
    play("t:500 u:Enter t:100");
    EXPECT_EQ(windowsOfClass("_Tapvane_HIDE_WND_"), 1u);
    EXPECT_TRUE(visibleWindows("MessageBox").empty());
}

class HookTest : public WholeDeviceTest, public ::testing::WithParamInterface<int> {};

// The parameter is how many installs fail in a row: with 0 or 1 the service ends up with a hook,
// with 2 the retry fails too and it gives up with a message.
TEST_P(HookTest, TheHookIsTriedTwice) {
    const int failures = GetParam();
    Boot how;
    how.startService = false;
    boot(how);
    // This has to be set before the service starts, because the hook is installed during start-up.
    device().failHookInstalls(failures);
    const DWORD service = sim().startService();
    const auto boxes = visibleWindows("MessageBox");
    if (failures < 2) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(windowsOfClass("_Tapvane_HIDE_WND_"), 1u);
        play("d:E u:E t:50 d:E u:E");
        EXPECT_EQ(text(), u"E") << "the hook of the retry is in place";
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["state"].value("text", ""), "Failed to set keyboard hook!");
    EXPECT_EQ(boxes[0]["state"].value("caption", ""), "Error");
    EXPECT_EQ(boxes[0]["state"].value("type", 0u), 0x10010u);
    EXPECT_EQ(windowsOfClass("_Tapvane_HIDE_WND_"), 0u);
    play("d:Enter u:Enter");
    EXPECT_FALSE(device().processRunning(service));
}

INSTANTIATE_TEST_SUITE_P(Failures, HookTest, ::testing::Values(0, 1, 2));

TEST_F(WholeDeviceTest, CloseReleasesAHeldInjectedShiftAndEndsTheService) {
    boot();
    setNotesText(u"abc");
    play("d:CapsLock d:Left");
    ASSERT_EQ(deviceTrace("inject down vk=0x10").size(), 1u) << "Letter mode holds an injected Shift";
    device().clearTrace();

    char service[32];
    std::snprintf(service, sizeof service, " process=0x%lX ", static_cast<unsigned long>(sim().serviceProcess()));
    asProgram([] { PostMessageW(findServiceWindow(), WM_CLOSE, 0, 0); });
    device().runUntilIdle();
    EXPECT_EQ(deviceTrace("inject up vk=0x10").size(), 1u);
    EXPECT_FALSE(device().processRunning(sim().serviceProcess()));
    EXPECT_EQ(windowsOfClass("_Tapvane_HIDE_WND_"), 0u);
    SHORT shift = 0;
    asProgram([&] { shift = GetAsyncKeyState(VK_SHIFT); });
    EXPECT_EQ(shift, 0) << "no Shift is left down";

    play("u:Left u:CapsLock d:H u:H");
    // The home screen's own hook still sees the key.
    for (const auto& line : deviceTrace("hook up vk=0x25"))
        EXPECT_EQ(line.find(service), std::string::npos) << "the hook went with the service: " << line;
}

} // namespace
} // namespace tapvane::sim::testing
