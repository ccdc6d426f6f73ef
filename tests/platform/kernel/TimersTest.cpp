/*
 * Checks timers, sleeps and waits against a virtual clock that the tests move with advance, so
 * that expected ticks are exact numbers. Threads set up their timers or waits, the test thread
 * advances the time, and logs filled by the other threads are compared afterwards. The last
 * fixture boots the device shortly before the tick count overflows.
 */
#include "DeviceFixture.h"

#include <ce/errors.h>

namespace ce::kernel::test {
namespace {

constexpr UINT MSG_POSTED = WM_USER + 1;

// A window on its own thread that logs "timer <id> @<tick>" and posted messages as they are dispatched.
struct TimerWindow {
    HWND hwnd = nullptr;
    std::vector<std::string> log;

    // setup runs on the new thread once its window exists but before its message loop, so anything
    // it does there, such as sleeping, holds back dispatching.
    HANDLE start(std::function<void(HWND)> setup) {
        return spawn([this, setup] {
            hwnd = TestWindows::create([this](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                if (m == WM_TIMER) log.push_back("timer " + std::to_string(w) + " @" + std::to_string(GetTickCount()));
                if (m == MSG_POSTED) log.push_back("posted");
                return std::nullopt;
            });
            setup(hwnd);
            runMessageLoop();
        });
    }
};

TEST_F(DeviceTest, TimersArePeriodicOnTheVirtualClock) {
    TimerWindow t;
    t.start([](HWND h) {
        SetTimer(h, 1, 100, nullptr);
        SetTimer(h, 2, 150, nullptr);
    });
    device->runUntilIdle();
    device->advance(99);
    EXPECT_TRUE(t.log.empty());
    // Brings the clock to 350: the 100 ms timer has fired three times and the 150 ms one twice.
    // Both are due at 300, where timer 1 is logged first.
    device->advance(251);
    EXPECT_EQ(t.log, (std::vector<std::string>{"timer 1 @100", "timer 2 @150", "timer 1 @200", "timer 1 @300",
                                               "timer 2 @300"}));
}

TEST_F(DeviceTest, ABusyThreadGetsOneTickPerTimerAndPostedMessagesFirst) {
    TimerWindow t;
    t.start([](HWND h) {
        SetTimer(h, 1, 100, nullptr);
        SetTimer(h, 2, 100, nullptr);
        SetTimer(h, 3, 100, nullptr);
        KillTimer(h, 3);
        Sleep(1000); // the thread is busy while ten periods pass
        PostMessageW(h, MSG_POSTED, 0, 0);
        KillTimer(h, 2); // drops the tick already pending
    });
    device->runUntilIdle();
    device->advance(1000);
    // Ticks missed during the sleep are not made up: timer 1 reports once, at 1000, and only after
    // the posted message.
    EXPECT_EQ(t.log, (std::vector<std::string>{"posted", "timer 1 @1000"}));
    EXPECT_FALSE(KillTimer(t.hwnd, 3));
}

TEST_F(DeviceTest, TimerProcedureRunsInsteadOfTheWindow) {
    // Static because the timer procedures are lambdas without captures.
    static std::vector<DWORD> ticks;
    ticks.clear();
    HWND h = TestWindows::create(nullptr);
    // With no window the caller does not choose the id; the returned one identifies the timer.
    UINT_PTR id = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD tick) { ticks.push_back(tick); });
    EXPECT_NE(id, 0u);
    // The offset of 1000000 tells this timer's entries from the other's in the shared list.
    SetTimer(h, 9, 70, [](HWND, UINT, UINT_PTR, DWORD tick) { ticks.push_back(tick + 1000000); });
    spawn([] {}); // something else on the device meanwhile
    device->advance(100);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // Both fell due while this thread was off the CPU: one tick each, in the order they fell due.
    EXPECT_EQ(ticks, (std::vector<DWORD>{100, 1000100}));
}

TEST_F(DeviceTest, SleepersWakeInDeadlineOrder) {
    std::vector<std::string> woke;
    // Started out of order on purpose, so that waking in order of creation would fail.
    for (DWORD ms : {300u, 100u, 200u})
        spawn([ms, &woke] {
            Sleep(ms);
            woke.push_back(std::to_string(ms) + "@" + std::to_string(GetTickCount()));
        });
    device->advance(250);
    EXPECT_EQ(woke, (std::vector<std::string>{"100@100", "200@200"}));
    device->advance(50);
    EXPECT_EQ(woke.back(), "300@300");
}

TEST_F(DeviceTest, WaitForSingleObjectTimesOutOrSeesTheEvent) {
    // Auto-reset and not signalled at first, so the first wait runs into its timeout at 100.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::vector<DWORD> results;
    HANDLE waiter = spawn([&] {
        results.push_back(WaitForSingleObject(event, 100));
        results.push_back(WaitForSingleObject(event, INFINITE));
        results.push_back(WaitForSingleObject(event, 0)); // auto-reset: consumed by the wait before
    });
    // At 150 the first wait has timed out and the thread is blocked in the endless one, so there
    // is one result so far.
    device->advance(150);
    EXPECT_EQ(results, (std::vector<DWORD>{WAIT_TIMEOUT}));
    SetEvent(event);
    device->runUntilIdle();
    EXPECT_EQ(results, (std::vector<DWORD>{WAIT_TIMEOUT, WAIT_OBJECT_0, WAIT_TIMEOUT}));
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_OBJECT_0);
    // Starts at a value other than the expected 0, to show that the call wrote it.
    DWORD code = 7;
    EXPECT_TRUE(GetExitCodeThread(waiter, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(CloseHandle(waiter));
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(event);
}

class TickWrapTest : public DeviceTest {
protected:
    void SetUp() override {
        BootOptions options;
        // 256 ms before the 32-bit count wraps to 0.
        options.tickCountAtBoot = 0xFFFFFF00;
        boot(options);
    }
};

TEST_F(TickWrapTest, TickCountWrapsAndTimersKeepTheirPeriod) {
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    TimerWindow t;
    t.start([](HWND h) { SetTimer(h, 1, 0x80, nullptr); });
    // Four periods of 128 ms. The first ends at 0xFFFFFF80, which is 4294967168, the second
    // exactly at the wrap to 0, and the others at 128 and 256.
    device->advance(0x200);
    EXPECT_EQ(GetTickCount(), 0x100u);
    EXPECT_EQ(t.log, (std::vector<std::string>{"timer 1 @4294967168", "timer 1 @0", "timer 1 @128", "timer 1 @256"}));
}

} // namespace
} // namespace ce::kernel::test
