/*
 * Drives a simulated device's keyboard from the test thread and checks what a low-level hook, the
 * key state and the application's message queue make of each event. Key calls on the device are
 * followed by a run of the device, which carries an event through the hook and, if the hook
 * answers 0, on to the key state and the focus window. The hook is a plain function, so what it
 * saw and what it should do live in two globals that SetUp resets for each test. A last test
 * checks the US layout table without any device.
 */
#include "DeviceFixture.h"

#include "kernel/UsLayout.h"

#include <ce/errors.h>
#include <ce/keyboard.h>

namespace ce::kernel::test {
namespace {

// The hook under test: what it saw, and what it does with each event.
struct HookRecord {
    WPARAM message;
    DWORD vk;
    DWORD flags;
};
// Global because hookProc is a bare callback with no context argument. Entries are in call order,
// so tests index it to tell which event the hook saw when.
std::vector<HookRecord> hookSaw;
// Empty means every event passes. hookProc reads it on each call, so a test can change the
// behaviour while the hook stays installed.
std::function<LRESULT(WPARAM, const KBDLLHOOKSTRUCT&)> hookDoes;

LRESULT hookProc(int, WPARAM message, LPARAM lParam) {
    const auto& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // Recorded before hookDoes runs, so a behaviour that reads hookSaw.size() counts its own event
    // too.
    hookSaw.push_back({message, event.vkCode, event.flags});
    return hookDoes ? hookDoes(message, event) : 0;
}

// Leaves out the window and lParam; the defaulted comparison lets whole vectors of messages be
// matched in one expectation.
struct KeyMessage {
    UINT message;
    WPARAM wParam;
    bool operator==(const KeyMessage&) const = default;
};

class KeyboardTest : public DeviceTest {
protected:
    // The globals outlive a test, so they are reset here; otherwise a behaviour that captured
    // locals of an earlier test could still be called. The window is created on the test thread,
    // which is why appReceived can read its messages from its own queue.
    void SetUp() override {
        DeviceTest::SetUp();
        hookSaw.clear();
        hookDoes = nullptr;
        app = TestWindows::create(nullptr, u"app", WS_VISIBLE);
    }
    // A service-like thread that installs the hook and pumps messages.
    void startHookThread() {
        spawn([this] {
            hook = SetWindowsHookExW(WH_KEYBOARD_LL, hookProc, nullptr, 0);
            runMessageLoop();
        });
        // Lets the new thread reach SetWindowsHookExW and settle in its message loop before the
        // handle is checked.
        device->runUntilIdle();
        ASSERT_NE(hook, nullptr);
    }
    // Does not run the device; the caller does that with runUntilIdle or appReceived.
    void tap(BYTE vk) {
        device->keyDown(vk);
        device->keyUp(vk);
    }
    // Runs the device, then takes the key and character messages that reached the application.
    std::vector<KeyMessage> appReceived(bool translate = false) {
        device->runUntilIdle();
        std::vector<KeyMessage> got;
        MSG msg;
        // Empties the calling thread's queue without dispatching, so messages of other kinds are
        // taken and dropped.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR)
                got.push_back({msg.message, msg.wParam});
            // The WM_CHAR this posts lands in the same queue, so a later turn of this loop picks
            // it up.
            if (translate) TranslateMessage(&msg);
        }
        return got;
    }

    HWND app = nullptr;
    HHOOK hook = nullptr;
};

TEST_F(KeyboardTest, KeysReachTheFocusWindowAsKeyMessages) {
    tap('Q');
    EXPECT_EQ(appReceived(), (std::vector<KeyMessage>{{WM_KEYDOWN, 'Q'}, {WM_KEYUP, 'Q'}}));
}

// Focus is on the child while its parent is in the foreground, so the expected WM_HELP for app
// shows that the foreground window gets it and not the focus window. The hook is installed with no
// behaviour set and lets both transitions pass.
TEST_F(KeyboardTest, TheHelpKeyAsksTheForegroundWindowForHelp) {
    SetForegroundWindow(app);
    HWND child = TestWindows::create(nullptr, u"field", WS_CHILD | WS_VISIBLE, app);
    SetFocus(child);
    startHookThread();
    device->keyDown(VK_HELP);
    device->runUntilIdle();
    EXPECT_NE(GetAsyncKeyState(VK_HELP), 0) << "the key itself is down like any other";
    device->keyUp(VK_HELP);
    device->runUntilIdle();
    EXPECT_EQ(GetAsyncKeyState(VK_HELP), 0);
    ASSERT_EQ(hookSaw.size(), 2u) << "the hooks see both transitions";

    std::vector<std::pair<HWND, UINT>> got;
    MSG msg;
    // Key messages are collected along with WM_HELP so that a stray one would make the comparison
    // fail.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_HELP || msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)
            got.emplace_back(msg.hwnd, msg.message);
    EXPECT_EQ(got, (std::vector<std::pair<HWND, UINT>>{{app, WM_HELP}})) << "one WM_HELP, no key messages";

    // A hook that swallows the key leaves the program without a request for help.
    hookDoes = [](WPARAM, const KBDLLHOOKSTRUCT&) -> LRESULT { return 1; };
    tap(VK_HELP);
    device->runUntilIdle();
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_HELP, WM_HELP, PM_REMOVE));
}

TEST_F(KeyboardTest, HooksSeeEveryEventAndANonzeroAnswerSwallowsIt) {
    startHookThread();
    hookDoes = [](WPARAM, const KBDLLHOOKSTRUCT& e) -> LRESULT { return e.vkCode == 'A' ? 1 : 0; };
    tap('A');
    tap('B');
    EXPECT_EQ(appReceived(), (std::vector<KeyMessage>{{WM_KEYDOWN, 'B'}, {WM_KEYUP, 'B'}}));
    // Two transitions each for A and B: the hook is called for A although its answer of 1 keeps A
    // from the application. Entries 0 and 1 are A, 2 and 3 are B.
    ASSERT_EQ(hookSaw.size(), 4u);
    EXPECT_EQ(hookSaw[0].message, WM_KEYDOWN);
    EXPECT_EQ(hookSaw[1].message, WM_KEYUP);
    // An exact match, so a hardware event must not carry the injected flag.
    EXPECT_EQ(hookSaw[1].flags, LLKHF_UP);
    EXPECT_EQ(hookSaw[2].vk, static_cast<DWORD>('B'));
    // A swallowed key leaves the key state alone.
    hookDoes = [](WPARAM, const KBDLLHOOKSTRUCT&) -> LRESULT { return 1; };
    device->keyDown(VK_SHIFT);
    device->runUntilIdle();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // The same key-down that left no trace while the hook answered 1 now changes the key state.
    UnhookWindowsHookEx(hook);
    device->keyDown(VK_SHIFT);
    device->runUntilIdle();
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST_F(KeyboardTest, EventsInjectedDuringAHookCallFollowItAndReachTheApplicationFirst) {
    startHookThread();
    std::size_t callsSeenWhenInjecting = 0;
    hookDoes = [&](WPARAM message, const KBDLLHOOKSTRUCT& e) -> LRESULT {
        // Matches only the hardware release of Left. The injected event is a Shift-up, so it
        // cannot set off another injection.
        if (message == WM_KEYUP && e.vkCode == VK_LEFT && (e.flags & LLKHF_INJECTED) == 0) {
            keybd_event(VK_SHIFT, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
            // Read after keybd_event returns: Shift down, Left down and Left up make 3. Had the
            // hook been called from inside keybd_event, the count would already be 4.
            callsSeenWhenInjecting = hookSaw.size();
        }
        return 0;
    };
    device->keyDown(VK_SHIFT);
    device->keyDown(VK_LEFT);
    device->keyUp(VK_LEFT);
    device->keyDown('X');
    auto got = appReceived();
    // The injected Shift-up went through the hook only after the call that injected it had returned ...
    EXPECT_EQ(callsSeenWhenInjecting, 3u);
    ASSERT_EQ(hookSaw.size(), 5u);
    EXPECT_EQ(hookSaw[3].vk, VK_SHIFT);
    EXPECT_EQ(hookSaw[3].flags, LLKHF_UP | LLKHF_INJECTED);
    EXPECT_EQ(hookSaw[4].vk, static_cast<DWORD>('X'));
    // ... and reached the application before the key-up the call let pass.
    EXPECT_EQ(got, (std::vector<KeyMessage>{{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYUP, VK_SHIFT},
                                            {WM_KEYUP, VK_LEFT}, {WM_KEYDOWN, 'X'}}));
}

// Each injected event's hook call injects the next one: the queue takes them one after another, in the
// order nesting would give, however long the chain.
TEST_F(KeyboardTest, ALongChainOfInjectionsIsHandledInOrderWithoutNesting) {
    startHookThread();
    constexpr int kChain = 20000;
    int injectedSoFar = 0;
    // Only key-downs inject, and the counter stops the chain after kChain pairs. With a chain of 2
    // the application would get B2 down, B2 up, B1 down, B1 up, A down, since each event waits for
    // those its own hook call injected.
    hookDoes = [&](WPARAM message, const KBDLLHOOKSTRUCT&) -> LRESULT {
        if (message == WM_KEYDOWN && injectedSoFar < kChain) {
            ++injectedSoFar;
            keybd_event('B', 0, KEYEVENTF_SILENT, 0);
            keybd_event('B', 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
        }
        return 0;
    };
    device->keyDown('A');
    auto got = appReceived();
    // One key-down and one key-up for each injection plus the hardware key-down of A: 2 * 20000 +
    // 1 = 40001.
    ASSERT_EQ(got.size(), 2u * kChain + 1);
    // The innermost key-down reaches the application first; each key-up follows the key-down that the
    // hook call of its sibling let pass, and the hardware key-down comes last.
    EXPECT_EQ(got.front(), (KeyMessage{WM_KEYDOWN, 'B'}));
    EXPECT_EQ(got.back(), (KeyMessage{WM_KEYDOWN, 'A'}));
    EXPECT_EQ(hookSaw.size(), 2u * kChain + 1);
}

TEST_F(KeyboardTest, AHookForwardingToACaptureWindowThatIsSendingToTheServiceCompletes) {
    // The service's hook forwards each key to a capture dialog and waits; the dialog's thread is itself
    // waiting on a command it sent to the service. Each thread handles the other's message meanwhile.
    constexpr UINT CMD = WM_USER + 41;
    // Static so that the lambdas can use them without captures. They keep their values after the
    // test, hence the clear before use.
    static HWND service, capture;
    static std::vector<std::string> order;
    order.clear();
    spawn([] {
        SetWindowsHookExW(WH_KEYBOARD_LL, hookProc, nullptr, 0);
        service = TestWindows::create([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == CMD) order.push_back("service ran the command");
            return std::nullopt;
        }, u"I'm hiding");
        runMessageLoop();
    });
    hookDoes = [](WPARAM message, const KBDLLHOOKSTRUCT& e) -> LRESULT {
        // The dialog's timer is set for 5 ms and this sleep lasts 10, so the dialog is already
        // waiting on its command when the service's thread starts its own send.
        Sleep(10); // meanwhile the dialog sends its command
        KBDLLHOOKSTRUCT copy = e;
        COPYDATASTRUCT cds{100, sizeof copy, &copy};
        LRESULT reply = SendMessageW(capture, WM_COPYDATA, message, reinterpret_cast<LPARAM>(&cds));
        order.push_back("hook got " + std::to_string(reply));
        return reply;
    };
    spawn([] {
        capture = TestWindows::create([](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_TIMER) {
                // Timers repeat, so without this the dialog would send its command again every 5
                // ms.
                KillTimer(h, 1);
                order.push_back("dialog sends");
                SendMessageW(service, CMD, 0, 0);
                order.push_back("dialog's command answered");
            }
            if (m == WM_COPYDATA) {
                const auto* event = static_cast<const KBDLLHOOKSTRUCT*>(reinterpret_cast<COPYDATASTRUCT*>(l)->lpData);
                order.push_back("dialog captured vk " + std::to_string(event->vkCode));
                // This answer becomes the reply to the hook's SendMessageW, and the hook returns
                // it, which swallows the key.
                return 1;
            }
            return std::nullopt;
        });
        SetTimer(capture, 1, 5, nullptr);
        runMessageLoop();
    });
    device->runUntilIdle();
    device->keyDown('K');
    // Long enough for the 5 ms timer and the 10 ms sleep to run out and both sends to finish.
    device->advance(50);
    // The service, once it waits on its own send, first runs the command waiting for it; the dialog, its
    // command answered, then takes the key.
    EXPECT_EQ(order, (std::vector<std::string>{"dialog sends", "service ran the command",
                                               "dialog's command answered", "dialog captured vk 75", "hook got 1"}));
    EXPECT_TRUE(appReceived().empty()); // the captured key was swallowed
}

TEST_F(KeyboardTest, HookInstallationCanBeMadeToFail) {
    // Makes just the next installation fail; the second one below succeeds.
    device->failHookInstalls(1);
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, hookProc, nullptr, 0), nullptr);
    EXPECT_FALSE(UnhookWindowsHookEx(reinterpret_cast<HHOOK>(1)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
    HHOOK second = SetWindowsHookExW(WH_KEYBOARD_LL, hookProc, nullptr, 0);
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(UnhookWindowsHookEx(second));
    EXPECT_EQ(SetWindowsHookExW(2, hookProc, nullptr, 0), nullptr); // only low-level keyboard hooks
}

TEST_F(KeyboardTest, CapsLockTogglesAndShiftFlagsReportTheKeyState) {
    tap(VK_CAPITAL);
    device->keyDown(VK_SHIFT);
    device->runUntilIdle();
    // Caps Lock has been released, so it shows as toggled but not down. KeyShiftCapitalFlag is
    // reported for either key queried while the lock is on, and holding Shift does not cancel it.
    EXPECT_EQ(GetAsyncShiftFlags(VK_CAPITAL), KeyStateToggledFlag | KeyShiftCapitalFlag);
    EXPECT_EQ(GetAsyncShiftFlags(VK_SHIFT), KeyStateDownFlag | KeyShiftCapitalFlag);
    // The cast avoids comparing a negative SHORT. The whole value is matched, so no bit but the
    // top one may be set.
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_SHIFT)), 0x8000u);
    // Held keys repeat as key-downs; only a fresh press toggles.
    device->keyDown(VK_CAPITAL);
    // A repeat: the key-down before it turned the lock off, and if this one toggled as well the
    // lock would be on again at the end.
    device->keyDown(VK_CAPITAL);
    device->keyUp(VK_CAPITAL);
    device->keyUp(VK_SHIFT);
    device->runUntilIdle();
    EXPECT_EQ(GetAsyncShiftFlags(VK_CAPITAL), 0u);
    EXPECT_EQ(GetAsyncShiftFlags(VK_SHIFT), 0u);
}

TEST_F(KeyboardTest, TheDeviceObjectShowsTheLockKeysAndTheKeysHeld) {
    EXPECT_EQ(device->keyboardState(), nlohmann::json::parse(R"({"down": [], "capsLock": false, "numLock": false,
                                                                 "scrollLock": false, "capital": false})"));
    tap(VK_CAPITAL);
    device->keyDown(VK_SHIFT);
    device->keyDown('A');
    device->runUntilIdle();
    const nlohmann::json held = device->keyboardState();
    // Virtual key codes of Shift (0x10) and A (0x41). Caps Lock is on but no longer held, so it is
    // missing here.
    EXPECT_EQ(held["down"], nlohmann::json::array({0x10, 0x41}));
    EXPECT_TRUE(held["capsLock"].get<bool>()) << "one press of Caps Lock turns it on";
    EXPECT_TRUE(held["capital"].get<bool>());
    // What the service tests for its selection modifier, seen from outside the device.
    EXPECT_EQ(device->shiftFlags(VK_CAPITAL), GetAsyncShiftFlags(VK_CAPITAL));
    EXPECT_EQ(device->shiftFlags(VK_SHIFT), KeyStateDownFlag | KeyShiftCapitalFlag);
    device->keyUp('A');
    device->keyUp(VK_SHIFT);
    tap(VK_CAPITAL);
    device->runUntilIdle();
    EXPECT_EQ(device->keyboardState()["down"], nlohmann::json::array());
    EXPECT_FALSE(device->keyboardState()["capsLock"].get<bool>());
    EXPECT_EQ(device->shiftFlags(VK_CAPITAL), 0u);
}

// The device runs to idle before the first TranslateMessage, so by then Shift is up and Caps Lock
// is on. The first tap can yield '!' only from the key state that belongs to its message; the live
// state would give '1'.
TEST_F(KeyboardTest, TranslateMessageTypesTheKeyStateOfItsKeyMessage) {
    device->keyDown(VK_SHIFT);
    tap('1');
    device->keyUp(VK_SHIFT);
    tap('1');
    tap(VK_CAPITAL);
    tap('A');
    auto got = appReceived(true);
    std::vector<KeyMessage> chars;
    for (auto& m : got)
        if (m.message == WM_CHAR) chars.push_back(m);
    EXPECT_EQ(chars, (std::vector<KeyMessage>{{WM_CHAR, '!'}, {WM_CHAR, '1'}, {WM_CHAR, 'A'}}));
}

TEST_F(KeyboardTest, PostKeybdMessagePostsCharactersToTheFocusWindowWithTheirFlags) {
    // The two arrays run in parallel: entry i of states arrives as the lParam of the message whose
    // wParam is entry i of chars.
    UINT states[] = {0x40, 0};
    UINT chars[] = {8, u'é'};
    EXPECT_TRUE(PostKeybdMessage(HWND_FOCUS_TARGET, 0, 0, 2, states, chars));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, app);
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, 8u);
    EXPECT_EQ(msg.lParam, 0x40);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(u'é'));
    // A count of 1 with no arrays to read from is refused.
    EXPECT_FALSE(PostKeybdMessage(HWND_FOCUS_TARGET, 0, 0, 1, nullptr, nullptr));
}

TEST(UsLayout, CharactersOfTheUsKeys) {
    // Bits of the table's own modifiers field, turned into a key state array in the loop below.
    constexpr BYTE SHIFT = 1, CAPS = 2, CONTROL = 4;
    // An empty expected value means the key types no character, as for Left, Shift itself or
    // Control with 1. Caps Lock acts on letters only: 5 stays '5', and 9 with Shift and Caps Lock
    // gives '(', while A with both gives 'a'.
    struct Case {
        BYTE vk;
        int modifiers;
        std::optional<WCHAR> expected;
    } cases[] = {
        {'A', 0, u'a'},          {'A', SHIFT, u'A'},      {'A', CAPS, u'A'},       {'A', SHIFT | CAPS, u'a'},
        {'Z', 0, u'z'},          {'0', 0, u'0'},          {'0', SHIFT, u')'},      {'2', SHIFT, u'@'},
        {'9', SHIFT | CAPS, u'('}, {'5', CAPS, u'5'},     {VK_OEM_1, 0, u';'},     {VK_OEM_1, SHIFT, u':'},
        {VK_OEM_PLUS, SHIFT, u'+'}, {VK_OEM_COMMA, 0, u','}, {VK_OEM_MINUS, SHIFT, u'_'},
        {VK_OEM_PERIOD, SHIFT, u'>'}, {VK_OEM_2, SHIFT, u'?'}, {VK_OEM_3, 0, u'`'}, {VK_OEM_4, SHIFT, u'{'},
        {VK_OEM_5, 0, u'\\'},    {VK_OEM_6, SHIFT, u'}'}, {VK_OEM_7, SHIFT, u'"'}, {VK_SPACE, SHIFT, u' '},
        {VK_BACK, 0, 8},         {VK_RETURN, 0, 13},      {'C', CONTROL, 3},       {'1', CONTROL, std::nullopt},
        {VK_LEFT, 0, std::nullopt}, {VK_SHIFT, SHIFT, std::nullopt}, {0xC1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        // Zeroed for each case so no modifier carries over. The high bit marks a key as held and
        // the low bit as toggled, which is why Caps Lock gets 0x01 and the others 0x80.
        std::array<BYTE, 256> keys{};
        if (c.modifiers & SHIFT) keys[VK_SHIFT] = 0x80;
        if (c.modifiers & CAPS) keys[VK_CAPITAL] = 0x01;
        if (c.modifiers & CONTROL) keys[VK_CONTROL] = 0x80;
        EXPECT_EQ(usLayoutCharacter(c.vk, keys), c.expected) << "vk " << int(c.vk) << " modifiers " << c.modifiers;
    }
}

} // namespace
} // namespace ce::kernel::test
