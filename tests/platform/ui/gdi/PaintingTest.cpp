/*
 * Checks when windows repaint and what picture they keep. Test windows log each erase and paint
 * into one shared list, so the list shows both the number of paints and their order across parent
 * and child. Invalidation only marks a window; the painting happens later when messages are
 * pumped, or at once through UpdateWindow or RedrawWindow. Because new visible windows can have a
 * paint pending, several tests pump once before they start to count.
 */
#include "tests/platform/kernel/DeviceFixture.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/windows.h>

#include "ui/gdi/Painting.h"

#include <string>
#include <vector>

namespace {

using ce::kernel::test::TestWindows;

class PaintingTest : public ce::kernel::test::DeviceTest {
protected:
    // A window that erases with the button face, as the open-file dialog does, and paints one line.
    HWND paintingWindow(HWND parent, const std::string& name) {
        return TestWindows::create(
            [this, name](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                if (message == WM_ERASEBKGND) {
                    events.push_back(name + " erase");
                    RECT all{0, 0, 1000, 1000};
                    // For WM_ERASEBKGND the context arrives in wParam; the 1 returned below tells
                    // the system that the background is done.
                    FillRect(reinterpret_cast<HDC>(wParam), &all, GetSysColorBrush(COLOR_BTNFACE));
                    return 1;
                }
                if (message == WM_PAINT) {
                    PAINTSTRUCT ps;
                    // BeginPaint sends the erase message when one is due, and the paint is logged
                    // only after it returns, so "erase" comes before "paint".
                    HDC dc = BeginPaint(hwnd, &ps);
                    events.push_back(name + " paint");
                    MoveToEx(dc, 0, 0, nullptr);
                    LineTo(dc, 5, 0);
                    // The paint cycle has to be closed with EndPaint before the handler answers,
                    // since BeginPaint opened it.
                    EndPaint(hwnd, &ps);
                    return 0;
                }
                // Leaves the remaining messages to the default handling.
                return std::nullopt;
            },
            u"", WS_VISIBLE | (parent ? WS_CHILD : 0), parent);
    }
    void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    std::vector<std::string> events;
};

TEST_F(PaintingTest, InvalidatingQueuesOnePaintThatErasesWhenAskedAndKeepsThePicture) {
    HWND w = paintingWindow(nullptr, "dialog");
    InvalidateRect(w, nullptr, TRUE);
    // The second call asks for no erase but must not cancel the erase the first one asked for;
    // both merge into a single paint.
    InvalidateRect(w, nullptr, FALSE);
    pump();
    EXPECT_EQ(events, (std::vector<std::string>{"dialog erase", "dialog paint"}));
    nlohmann::json picture = ce::ui::pictureOf(w);
    // The picture joins what was drawn while erasing and while painting, in that order.
    ASSERT_EQ(picture.size(), 2u);
    EXPECT_EQ(picture[0]["op"], "fillRect");
    EXPECT_EQ(picture[0]["rect"], (nlohmann::json{0, 0, 1000, 1000}));
    EXPECT_EQ(picture[1]["op"], "line");
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE)) << "painting validated the window";
}

TEST_F(PaintingTest, RedrawWindowPaintsTheDialogAndItsChildrenAtOnce) {
    HWND dialog = paintingWindow(nullptr, "dialog");
    paintingWindow(dialog, "list");
    pump();
    // Forgets the first paints of both windows, so that the list holds only what the redraw
    // causes.
    events.clear();
    // What a layout map does after moving the controls: redrawing off, on again, then 0x185.
    ce::ui::setRedraw(dialog, false);
    InvalidateRect(dialog, nullptr, TRUE);
    pump();
    EXPECT_TRUE(events.empty()) << "nothing paints while redrawing is off";
    ce::ui::setRedraw(dialog, true);
    // The flags add up as 0x1 + 0x4 + 0x80 + 0x100.
    ASSERT_EQ(RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW, 0x185u);
    // No pump follows before the comparison, so the entries can only come from within this call;
    // the parent is painted before its child.
    RedrawWindow(dialog, nullptr, nullptr, 0x185);
    EXPECT_EQ(events, (std::vector<std::string>{"dialog erase", "dialog paint", "list erase", "list paint"}))
        << "painted before RedrawWindow returned";
    events.clear();
    pump();
    EXPECT_TRUE(events.empty()) << "the queued paints find nothing left to do";
}

TEST_F(PaintingTest, AWindowThatLeavesPaintingToTheDefaultIsErasedAndValidatedEveryTime) {
    HWND w = TestWindows::create(
        [this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_ERASEBKGND) return std::nullopt; // WM_PAINT goes to DefWindowProcW
            events.push_back("erase");
            RECT all{0, 0, 1000, 1000};
            FillRect(reinterpret_cast<HDC>(wParam), &all, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        },
        u"", WS_VISIBLE);
    RECT r{};
    // A second round shows that the first one really validated the window: a region left over
    // could keep a new invalidation from queueing another paint.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        events.clear();
        InvalidateRect(w, nullptr, TRUE);
        pump();
        EXPECT_EQ(events, (std::vector<std::string>{"erase"})) << "each invalidation queues a paint again";
        EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    }
    nlohmann::json picture = ce::ui::pictureOf(w);
    // Two rounds of erasing leave one operation, so a new erase replaces the old picture instead
    // of adding to it.
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0]["op"], "fillRect");
    events.clear();
    InvalidateRect(w, nullptr, FALSE);
    pump();
    EXPECT_TRUE(events.empty()) << "no erase asked, none done";
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
}

TEST_F(PaintingTest, UpdateWindowPaintsNowOnlyWhatNeedsIt) {
    HWND w = paintingWindow(nullptr, "window");
    pump();
    // Having nothing to paint counts as success; only a window that no longer exists makes the
    // call fail.
    EXPECT_TRUE(UpdateWindow(w));
    EXPECT_TRUE(events.empty()) << "nothing to paint";
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_TRUE(UpdateWindow(w));
    EXPECT_EQ(events, (std::vector<std::string>{"window erase", "window paint"})) << "painted before it returned";
    events.clear();
    // The invalidation would have led to a paint from the queue too, but UpdateWindow has already
    // used up the region.
    pump();
    EXPECT_TRUE(events.empty()) << "the queued paint went with it";
    DestroyWindow(w);
    SetLastError(0);
    EXPECT_FALSE(UpdateWindow(w));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(PaintingTest, SetRedrawMessageOffHoldsPaintsAndOnLetsThemThrough) {
    HWND w = paintingWindow(nullptr, "window");
    pump();
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(ce::ui::redrawEnabled(w));
    // The invalidation is accepted while redrawing is off; only the painting is held back.
    InvalidateRect(w, nullptr, TRUE);
    pump();
    EXPECT_TRUE(events.empty()) << "nothing paints while redrawing is off";
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(ce::ui::redrawEnabled(w));
    RECT r{};
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE)) << "the region made meanwhile is kept";
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(events, (std::vector<std::string>{"window erase", "window paint"}));
}

TEST_F(PaintingTest, AParentsPaintLeavesItsChildsQueuedPaintAlone) {
    HWND dialog = paintingWindow(nullptr, "dialog");
    paintingWindow(dialog, "list");
    // Parent and child are both invalidated in each round. Painting the parent must not validate
    // the child or use up its paint, and the second round shows that this also holds after both
    // have painted once.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        events.clear();
        InvalidateRect(dialog, nullptr, TRUE);
        InvalidateRect(GetWindow(dialog, GW_CHILD), nullptr, TRUE);
        pump();
        EXPECT_EQ(events, (std::vector<std::string>{"dialog erase", "dialog paint", "list erase", "list paint"}));
    }
}

TEST_F(PaintingTest, CallsOnAWindowThatIsGoneFail) {
    HWND w = paintingWindow(nullptr, "gone");
    HWND child = paintingWindow(w, "child");
    InvalidateRect(child, nullptr, TRUE);
    pump();
    // Makes sure that there is a picture to lose; otherwise the checks after the destruction would
    // pass without proving anything.
    ASSERT_FALSE(ce::ui::pictureOf(child).empty());
    // Destroying the parent destroys its child as well, so both pictures have to go.
    DestroyWindow(w);
    EXPECT_TRUE(ce::ui::pictureOf(w).empty()) << "what a destroyed window painted is dropped";
    EXPECT_TRUE(ce::ui::pictureOf(child).empty()) << "and its children's";
    EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
    EXPECT_FALSE(RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE));
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(w, &ps), nullptr);
}

} // namespace
