#include "DeviceFixture.h"

#include <ce/errors.h>
#include <ce/messages.h>

#include <cstring>

namespace ce::kernel::test {
namespace {

constexpr UINT MSG_A = WM_USER + 1;
constexpr UINT MSG_B = WM_USER + 2;
constexpr UINT MSG_C = WM_USER + 3;

using Messages = std::vector<UINT>;

// A window on a second thread that records the user messages it gets, then quits on MSG_C.
struct Receiver {
    HWND hwnd = nullptr;
    Messages got;
    HANDLE thread = nullptr;

    void start(Handler extra = nullptr) {
        thread = spawn([this, extra] {
            hwnd = TestWindows::create([this, extra](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                if (m >= WM_USER) got.push_back(m);
                if (extra) return extra(h, m, w, l);
                return std::nullopt;
            });
            runMessageLoop();
        });
    }
};

TEST_F(DeviceTest, SentMessagesOvertakePostedOnesAndPostedKeepTheirOrder) {
    Receiver r;
    r.start();
    device->runUntilIdle();
    ASSERT_TRUE(IsWindow(r.hwnd));
    PostMessageW(r.hwnd, MSG_A, 0, 0);
    PostMessageW(r.hwnd, MSG_B, 0, 0);
    SendMessageW(r.hwnd, MSG_C, 0, 0);
    device->runUntilIdle();
    EXPECT_EQ(r.got, (Messages{MSG_C, MSG_A, MSG_B}));
}

TEST_F(DeviceTest, CrossThreadSendIsSynchronousAndAnswers) {
    Receiver r;
    r.start([](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == MSG_A) return static_cast<LRESULT>(w * 2);
        return std::nullopt;
    });
    device->runUntilIdle();
    EXPECT_EQ(SendMessageW(r.hwnd, MSG_A, 21, 0), 42);
    EXPECT_EQ(r.got, (Messages{MSG_A}));
    EXPECT_EQ(InSendMessage(), FALSE);
}

TEST_F(DeviceTest, ReceiverThatSendsBackToTheWaitingSenderCompletes) {
    // The service forwarding a key to a capture dialog whose thread is itself sending the service a
    // command: the waiting sender handles the message sent back to it.
    Messages mine;
    bool inSendDuringCallback = false;
    HWND me = TestWindows::create([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m >= WM_USER) mine.push_back(m);
        if (m == MSG_B) {
            inSendDuringCallback = InSendMessage() != FALSE;
            return 7;
        }
        return std::nullopt;
    });
    Receiver r;
    r.start([me](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == MSG_A) return SendMessageW(me, MSG_B, 0, 0) + 100;
        return std::nullopt;
    });
    device->runUntilIdle();
    EXPECT_EQ(SendMessageW(r.hwnd, MSG_A, 0, 0), 107);
    EXPECT_EQ(mine, (Messages{MSG_B}));
    EXPECT_TRUE(inSendDuringCallback);
}

TEST_F(DeviceTest, CopyDataPayloadIsTheReceiversOwnCopyForTheCallOnly) {
    const void* seen = nullptr;
    std::vector<BYTE> bytes;
    ULONG_PTR code = 0;
    Receiver r;
    r.start([&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_COPYDATA) return std::nullopt;
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
        seen = cds->lpData;
        code = cds->dwData;
        auto* p = static_cast<BYTE*>(cds->lpData);
        bytes.assign(p, p + cds->cbData);
        p[0] = 0xEE; // scribbling on the copy must not reach the sender
        return static_cast<LRESULT>(w);
    });
    device->runUntilIdle();
    BYTE payload[20] = {1, 2, 3, 4, 5};
    COPYDATASTRUCT cds{100, sizeof payload, payload};
    EXPECT_EQ(SendMessageW(r.hwnd, WM_COPYDATA, 256, reinterpret_cast<LPARAM>(&cds)), 256);
    EXPECT_EQ(code, 100u);
    EXPECT_NE(seen, static_cast<const void*>(payload));
    EXPECT_EQ(bytes, std::vector<BYTE>(payload, payload + sizeof payload));
    EXPECT_EQ(payload[0], 1);
}

TEST_F(DeviceTest, PostQuitMessageEndsTheLoopWithItsCode) {
    PostMessageW(nullptr, MSG_A, 0, 0);
    PostQuitMessage(3);
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, MSG_A);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DeviceTest, MessageFiltersLeaveOtherMessagesQueued) {
    HWND a = TestWindows::create(nullptr);
    HWND b = TestWindows::create(nullptr);
    PostMessageW(a, MSG_A, 0, 0);
    PostMessageW(b, MSG_B, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, MSG_B);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, MSG_C, MSG_C, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, MSG_A);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(DeviceTest, DestroyWindowSendsDestroyToTheWindowThenItsChildren) {
    std::vector<std::pair<HWND, UINT>> seen;
    auto record = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY || m == WM_NCDESTROY) seen.emplace_back(h, m);
        return std::nullopt;
    };
    HWND top = TestWindows::create(record, u"top");
    HWND child = TestWindows::create(record, u"child", WS_CHILD, top);
    HWND grandchild = TestWindows::create(record, u"grandchild", WS_CHILD, child);
    // WM_CLOSE's default processing destroys the window.
    SendMessageW(top, WM_CLOSE, 0, 0);
    std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY},           {child, WM_DESTROY}, {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(DeviceTest, OnlyTheOwnThreadDestroysAWindow) {
    Receiver r;
    r.start();
    device->runUntilIdle();
    EXPECT_FALSE(DestroyWindow(r.hwnd));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    PostMessageW(r.hwnd, WM_CLOSE, 0, 0);
    device->runUntilIdle();
    EXPECT_FALSE(IsWindow(r.hwnd));
}

TEST_F(DeviceTest, FindWindowMatchesClassAndTitleOfTopLevelWindowsHiddenOrNot) {
    HWND hidden = TestWindows::create(nullptr, u"I'm hiding");
    HWND shown = TestWindows::create(nullptr, u"Notes", WS_VISIBLE);
    TestWindows::create(nullptr, u"Inner", WS_CHILD, shown);
    struct Case {
        LPCWSTR cls;
        LPCWSTR title;
        HWND expected;
    } cases[] = {
        {u"TestWindow", u"I'm hiding", hidden},
        {u"testwindow", u"Notes", shown},    // class names compare without regard to case
        {nullptr, u"I'm hiding", hidden},
        {u"TestWindow", nullptr, shown},     // the frontmost of the class
        {u"TestWindow", u"Inner", nullptr},  // children are not searched
        {u"NoSuchClass", nullptr, nullptr},
        {u"TestWindow", u"i'm hiding", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(FindWindowW(c.cls, c.title), c.expected);
}

TEST_F(DeviceTest, WindowTextAndTopLevelWalk) {
    HWND first = TestWindows::create(nullptr, u"one", WS_VISIBLE);
    HWND second = TestWindows::create(nullptr, u"two", WS_VISIBLE);
    WCHAR text[8];
    EXPECT_EQ(GetWindowTextW(second, text, 8), 3);
    EXPECT_EQ(std::u16string(text), u"two");
    EXPECT_TRUE(SetWindowTextW(second, u"a long title"));
    EXPECT_EQ(GetWindowTextW(second, text, 8), 7); // cut to the buffer and terminated
    EXPECT_EQ(std::u16string(text), u"a long ");
    // The newest top-level window is in front; the walk goes front to back.
    HWND walk = GetWindow(GetDesktopWindow(), GW_CHILD);
    EXPECT_EQ(walk, second);
    EXPECT_EQ(GetWindow(walk, GW_HWNDNEXT), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), nullptr);
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(first, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
}

TEST_F(DeviceTest, ForegroundAndFocusMessages) {
    std::vector<std::pair<HWND, UINT>> seen;
    auto record = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ACTIVATE) seen.emplace_back(h, LOWORD(w) == WA_INACTIVE ? 0 : m);
        if (m == WM_SETFOCUS || m == WM_KILLFOCUS) seen.emplace_back(h, m);
        return std::nullopt;
    };
    HWND a = TestWindows::create(record, u"a", WS_VISIBLE);
    HWND edit = TestWindows::create(record, u"edit", WS_CHILD | WS_VISIBLE, a);
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    seen.clear();
    SetFocus(edit);
    HWND b = TestWindows::create(record, u"b", WS_VISIBLE);
    std::vector<std::pair<HWND, UINT>> expected = {
        {a, WM_KILLFOCUS}, {edit, WM_SETFOCUS}, // SetFocus(edit)
        {a, 0}, {b, WM_ACTIVATE}, {edit, WM_KILLFOCUS}, {b, WM_SETFOCUS}, // b comes forward
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetForegroundWindow(), b);
    // Destroying the foreground window brings the next one forward.
    DestroyWindow(b);
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetForegroundKeyboardTarget(), a);
}

TEST_F(DeviceTest, ShutdownFromTheAttachedThreadEndsTheOtherThreads) {
    Receiver r;
    r.start();
    device->runUntilIdle();
    device->shutdown();
    EXPECT_EQ(GetCurrentThreadId(), 0u); // no longer a device thread
    EXPECT_FALSE(IsWindow(r.hwnd));
}

TEST_F(DeviceTest, GeometryOnTheScreen) {
    HWND top = CreateWindowExW(0, TestWindows::CLASS, u"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    RECT r;
    ASSERT_TRUE(GetWindowRect(top, &r));
    // The client area lies between the 22-pixel title bar and the 26-pixel softkey bar.
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 22, 240, 294}));
    std::vector<LPARAM> sizes;
    HWND child = TestWindows::create(
        [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_SIZE) sizes.push_back(l);
            return std::nullopt;
        },
        u"", WS_CHILD | WS_VISIBLE, top);
    SetWindowPos(child, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER); // a move only: no WM_SIZE
    SetWindowPos(child, nullptr, 0, 0, 30, 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(sizes, (std::vector<LPARAM>{MAKELPARAM(100, 50), MAKELPARAM(30, 40)}));
    POINT p{1, 2};
    MapWindowPoints(child, nullptr, &p, 1);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22 + 20 + 2);
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
}

} // namespace
} // namespace ce::kernel::test
