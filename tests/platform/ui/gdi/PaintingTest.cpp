#include "tests/platform/kernel/DeviceFixture.h"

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
                    FillRect(reinterpret_cast<HDC>(wParam), &all, GetSysColorBrush(COLOR_BTNFACE));
                    return 1;
                }
                if (message == WM_PAINT) {
                    PAINTSTRUCT ps;
                    HDC dc = BeginPaint(hwnd, &ps);
                    events.push_back(name + " paint");
                    MoveToEx(dc, 0, 0, nullptr);
                    LineTo(dc, 5, 0);
                    EndPaint(hwnd, &ps);
                    return 0;
                }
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
    InvalidateRect(w, nullptr, FALSE);
    pump();
    EXPECT_EQ(events, (std::vector<std::string>{"dialog erase", "dialog paint"}));
    nlohmann::json picture = ce::ui::pictureOf(w);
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
    events.clear();
    // What a layout map does after moving the controls: redrawing off, on again, then 0x185.
    ce::ui::setRedraw(dialog, false);
    InvalidateRect(dialog, nullptr, TRUE);
    pump();
    EXPECT_TRUE(events.empty()) << "nothing paints while redrawing is off";
    ce::ui::setRedraw(dialog, true);
    ASSERT_EQ(RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW, 0x185u);
    RedrawWindow(dialog, nullptr, nullptr, 0x185);
    EXPECT_EQ(events, (std::vector<std::string>{"dialog erase", "dialog paint", "list erase", "list paint"}))
        << "painted before RedrawWindow returned";
    events.clear();
    pump();
    EXPECT_TRUE(events.empty()) << "the queued paints find nothing left to do";
}

TEST_F(PaintingTest, CallsOnAWindowThatIsGoneFail) {
    HWND w = paintingWindow(nullptr, "gone");
    DestroyWindow(w);
    EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
    EXPECT_FALSE(RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE));
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(w, &ps), nullptr);
}

} // namespace
