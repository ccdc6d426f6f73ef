/*
 * Checks the drawing calls through what they leave behind: a context opened without a window
 * records each operation, and closing it hands over the record, which the tests compare as JSON.
 * Other tests cover handles, where system brushes outlive deletion but user brushes and closed
 * contexts become invalid, and text, where placement and size follow from the advances of the
 * system font. The expected numbers depend on that font's widths and its line height of 12.
 */
#include <ce/errors.h>
#include <ce/gdi.h>

#include "ui/gdi/GdiObjects.h"

#include <gtest/gtest.h>

namespace {

using ce::ui::GdiTable;

// Draws on a context of no window and answers what it recorded as JSON.
template <class F>
nlohmann::json record(F&& draw) {
    HDC dc = GdiTable::instance().openContext(nullptr);
    draw(dc);
    auto closed = GdiTable::instance().closeContext(dc);
    // Closing gives the record only for a context that was open; otherwise the answer is a null
    // JSON value.
    return closed ? closed->drawn.toJson() : nlohmann::json();
}

TEST(SystemMetrics, DeviceScreenAndParts) {
    struct Row {
        int index;
        int value;
    };
    // The last row is an index that names no metric and has to answer 0.
    const Row kMetrics[] = {{SM_CXSCREEN, 240}, {SM_CYSCREEN, 320}, {SM_CXBORDER, 1}, {SM_CYBORDER, 1},
                            {SM_CXSMICON, 16},  {SM_CYSMICON, 16},  {SM_CYCAPTION, 22}, {9999, 0}};
    for (const Row& r : kMetrics) EXPECT_EQ(GetSystemMetrics(r.index), r.value) << "index " << r.index;
}

TEST(Gdi, SystemColourBrushesSurviveDeleteAndUserBrushesDoNot) {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    // Deleting a system brush reports success yet changes nothing, so code that deletes every
    // brush it used does no harm to later users of the shared handle.
    EXPECT_EQ(DeleteObject(face), TRUE);
    EXPECT_EQ(GdiTable::instance().colorOf(face), GetSysColor(COLOR_BTNFACE));

    HBRUSH mine = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(DeleteObject(mine), TRUE);
    // Clearing the last error first proves that the failing call set it.
    SetLastError(0);
    EXPECT_EQ(DeleteObject(mine), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetSysColorBrush(999), nullptr);
}

TEST(Gdi, OwnerDrawnButtonDrawingIsRecordedInOrder) {
    // The open-file dialog's "Folder:" button with the tree shown: frame, highlight fill, triangle, label.
    nlohmann::json ops = record([](HDC dc) {
        RECT item{0, 0, 51, 21};
        Rectangle(dc, item.left, item.top, item.right, item.bottom);
        HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
        RECT inner{1, 1, 50, 20};
        FillRect(dc, &inner, b);
        // The brush goes away before the record is read, so an operation has to keep the colour
        // itself and not the handle.
        DeleteObject(b);
        // With integer division y starts at (0 + 21 - 3) / 2 = 9. The length n runs through 7, 5,
        // 3 and 1 while x and y grow by one, which draws four ever shorter lines from (3, 9) down
        // to (6, 12).
        int n = 7, x = 3, y = (item.top + item.bottom - n / 2) / 2;
        for (; n > 0; n -= 2, ++x, ++y) {
            MoveToEx(dc, x, y, nullptr);
            LineTo(dc, x + n, y);
        }
        item.left = 14;
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, u"Folder:", -1, &item, DT_VCENTER);
    });
    // One rectangle, one fill, four lines and one text; MoveToEx only sets the position and adds
    // no entry.
    ASSERT_EQ(ops.size(), 7u);
    EXPECT_EQ(ops[0], (nlohmann::json{{"op", "rectangle"}, {"rect", {0, 0, 51, 21}}, {"pen", "#000000"},
                                      {"brush", "#ffffff"}}));
    EXPECT_EQ(ops[1], (nlohmann::json{{"op", "fillRect"}, {"rect", {1, 1, 50, 20}}, {"brush", "#ffffff"}}));
    EXPECT_EQ(ops[2], (nlohmann::json{{"op", "line"}, {"from", {3, 9}}, {"to", {10, 9}}, {"pen", "#000000"}}));
    EXPECT_EQ(ops[5]["from"], (nlohmann::json{6, 12}));
    EXPECT_EQ(ops[5]["to"], (nlohmann::json{7, 12}));
    EXPECT_EQ(ops[6]["text"], "Folder:");
    // A transparent background is recorded as null, whereas the default opaque mode records the
    // background colour.
    EXPECT_EQ(ops[6]["background"], nullptr);
    // One line of 12 pixels centred in 21: (21 - 12) / 2 = 4.
    EXPECT_EQ(ops[6]["origin"], (nlohmann::json{14, 4}));
}

TEST(Gdi, DrawTextPlacesAndMeasures) {
    struct Case {
        UINT format;
        LONG x;
        LONG y;
    };
    // "abc" is 17 pixels wide (6 + 6 + 5) and 12 high in a 60 x 30 rectangle at (10, 10).
    const Case kPlacements[] = {{DT_LEFT, 10, 10},
                                {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 31, 19},
                                {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 53, 28}};
    // Centred: x is 10 + (60 - 17) / 2 = 31 and y is 10 + (30 - 12) / 2 = 19. Right and bottom: 70
    // - 17 = 53 and 40 - 12 = 28.
    for (const Case& c : kPlacements) {
        nlohmann::json ops = record([&](HDC dc) {
            RECT r{10, 10, 70, 40};
            DrawTextW(dc, u"abc", 3, &r, c.format);
        });
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0]["origin"], (nlohmann::json{c.x, c.y})) << "format " << c.format;
        EXPECT_EQ(ops[0]["lines"], (nlohmann::json{{{"text", "abc"}, {"x", c.x}, {"y", c.y}, {"width", 17}}}));
        EXPECT_EQ(ops[0]["background"], "#ffffff");
    }

    nlohmann::json measured = record([](HDC dc) {
        RECT r{0, 0, 100, 100};
        // DT_CALCRECT returns the height of both lines, 2 * 12, and shrinks the rectangle to the
        // longest line instead of drawing.
        EXPECT_EQ(DrawTextW(dc, u"ab\r\nlonger", -1, &r, DT_CALCRECT), 24);
        EXPECT_EQ(r.right, 30) << "\"longer\" is 2 + 6 + 6 + 6 + 6 + 4 pixels";
        EXPECT_EQ(r.bottom, 24);
    });
    EXPECT_TRUE(measured.empty()) << "measuring draws nothing";
}

TEST(Gdi, TextExtentIsTheSumOfTheAdvances) {
    HDC dc = GdiTable::instance().openContext(nullptr);
    SIZE size{};
    EXPECT_EQ(GetTextExtentPoint32W(dc, u"Shift Key:", 10, &size), TRUE);
    EXPECT_EQ(size.cx, 45);
    EXPECT_EQ(size.cy, 12);
    EXPECT_EQ(GetTextExtentPoint32W(dc, u"Shift Key:", 5, &size), TRUE);
    EXPECT_EQ(size.cx, 21) << "only the units counted";
    // A null text is accepted as long as the count is 0.
    EXPECT_EQ(GetTextExtentPoint32W(dc, nullptr, 0, &size), TRUE);
    EXPECT_EQ(size.cx, 0);

    SetLastError(0);
    EXPECT_EQ(GetTextExtentPoint32W(dc, u"a", 1, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Unlike DrawTextW, this call does not read -1 as "up to the terminator"; it refuses a
    // negative count.
    EXPECT_EQ(GetTextExtentPoint32W(dc, u"a", -1, &size), FALSE);
    GdiTable::instance().closeContext(dc);
    SetLastError(0);
    // The same arguments would succeed on an open context, so the closed handle alone causes the
    // failure.
    EXPECT_EQ(GetTextExtentPoint32W(dc, u"a", 1, &size), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Gdi, CallsOnAClosedContextFailWithInvalidHandle) {
    HDC dc = GdiTable::instance().openContext(nullptr);
    GdiTable::instance().closeContext(dc);
    RECT r{0, 0, 1, 1};
    SetLastError(0);
    EXPECT_EQ(FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW)), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(LineTo(dc, 1, 1), FALSE);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
}

TEST(Gdi, SelectedNullPenAndBrushDrawNothingVisible) {
    nlohmann::json ops = record([](HDC dc) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // The value returned is the brush selected before, which shows that a new context starts
        // with the white one.
        EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, 0, 0, 5, 5);
    });
    // The rectangle is still recorded; its null pen and brush say that neither outline nor filling
    // shows.
    EXPECT_EQ(ops[0]["pen"], nullptr);
    EXPECT_EQ(ops[0]["brush"], nullptr);
}

} // namespace
