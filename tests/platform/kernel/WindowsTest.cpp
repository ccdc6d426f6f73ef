/*
 * Exercises the window manager through its Win32 calls: destruction order, window search, titles,
 * front-to-back order, activation, focus and geometry. The tests create real windows, and where
 * messages matter they pass a recorder that notes them and returns nullopt, so default processing
 * still runs. What was recorded or queried is then compared with a literal expectation. A later
 * visible top-level window lands in front of the earlier ones and takes the foreground, so the
 * order of creation is part of several tests.
 */
#include "DeviceFixture.h"

#include <ce/errors.h>

namespace ce::kernel::test {
namespace {

TEST_F(DeviceTest, DestroyWindowSendsDestroyToTheWindowThenItsChildren) {
    std::vector<std::pair<HWND, UINT>> seen;
    auto record = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The list is compared as a whole below, so other messages, WM_CLOSE among them, must stay
        // out of it.
        if (m == WM_DESTROY || m == WM_NCDESTROY) seen.emplace_back(h, m);
        return std::nullopt;
    };
    HWND top = TestWindows::create(record, u"top");
    HWND child = TestWindows::create(record, u"child", WS_CHILD, top);
    HWND grandchild = TestWindows::create(record, u"grandchild", WS_CHILD, child);
    // WM_CLOSE's default processing destroys the window.
    SendMessageW(top, WM_CLOSE, 0, 0);
    // WM_DESTROY runs downwards, parent before child, and WM_NCDESTROY comes back upwards, so top
    // gets both the first and the last message.
    std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY},           {child, WM_DESTROY}, {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(DeviceTest, FindWindowMatchesClassAndTitleOfTopLevelWindowsHiddenOrNot) {
    HWND hidden = TestWindows::create(nullptr, u"I'm hiding");
    // Created after the hidden window and so in front of it; the search by class alone below
    // depends on this order.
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
    // A null class or title matches anything. Titles, unlike class names, compare with regard to
    // case, so "i'm hiding" finds nothing.
    for (const auto& c : cases) EXPECT_EQ(FindWindowW(c.cls, c.title), c.expected);
}

TEST_F(DeviceTest, WindowTextAndTopLevelWalk) {
    HWND first = TestWindows::create(nullptr, u"one", WS_VISIBLE);
    HWND second = TestWindows::create(nullptr, u"two", WS_VISIBLE);
    // Eight units hold seven characters and the terminator, so the 12 characters of "a long title"
    // are cut after "a long ", trailing space included.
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
    // Null ends the walk, so it holds just the two windows made here.
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), nullptr);
    // The desktop belongs to the device's own thread and answers what it is sent.
    EXPECT_EQ(SendMessageW(GetDesktopWindow(), WM_GETTEXTLENGTH, 0, 0), 0);
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(first, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
}

TEST_F(DeviceTest, ForegroundAndFocusMessages) {
    std::vector<std::pair<HWND, UINT>> seen;
    auto record = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        // Gaining and losing activation both arrive as WM_ACTIVATE, told apart by the low word of
        // wParam. A loss is noted as message 0 to keep the two distinct in the list.
        if (m == WM_ACTIVATE) seen.emplace_back(h, LOWORD(w) == WA_INACTIVE ? 0 : m);
        if (m == WM_SETFOCUS || m == WM_KILLFOCUS) seen.emplace_back(h, m);
        return std::nullopt;
    };
    HWND a = TestWindows::create(record, u"a", WS_VISIBLE);
    HWND edit = TestWindows::create(record, u"edit", WS_CHILD | WS_VISIBLE, a);
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    // Creating a has already activated and focused it; those messages are dropped so the list
    // starts with SetFocus.
    seen.clear();
    SetFocus(edit);
    HWND b = TestWindows::create(record, u"b", WS_VISIBLE);
    // On b's arrival a is deactivated before b is activated, and the focus moves after that. It
    // leaves edit, not a, because edit held it by then.
    std::vector<std::pair<HWND, UINT>> expected = {
        {a, WM_KILLFOCUS}, {edit, WM_SETFOCUS}, // SetFocus(edit)
        {a, 0}, {b, WM_ACTIVATE}, {edit, WM_KILLFOCUS}, {b, WM_SETFOCUS}, // b comes forward
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetForegroundWindow(), b);
    // Destroying the foreground window brings the next one forward.
    DestroyWindow(b);
    EXPECT_EQ(GetForegroundWindow(), a);
    // Keys now go to a itself, not to edit, which had the focus before b came forward.
    EXPECT_EQ(GetForegroundKeyboardTarget(), a);
}

TEST_F(DeviceTest, GeometryOnTheScreen) {
    // With defaults for position and size the window fills the space between the bars: 240 pixels
    // wide and 294 - 22 = 272 high.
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
    // The 100 by 50 entry comes from the child's creation and the 30 by 40 one from the second
    // SetWindowPos; WM_SIZE carries the width in the low word and the height in the high one.
    EXPECT_EQ(sizes, (std::vector<LPARAM>{MAKELPARAM(100, 50), MAKELPARAM(30, 40)}));
    POINT p{1, 2};
    // A null target means screen coordinates. SWP_NOMOVE kept the child at (10, 20) despite the
    // zeros passed, so x is 0 + 10 + 1 = 11 and y adds the 22 pixels above the parent.
    MapWindowPoints(child, nullptr, &p, 1);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22 + 20 + 2);
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
}

} // namespace
} // namespace ce::kernel::test
