/*
 * Drives button controls by keys and messages, then compares their check state, the notifications
 * recorded by the parent, and the drawing reported by the device. The clicks run through the
 * shared fixture, whose parent window writes one line for each notification. The tests cover who
 * changes a tick, what a disabled button does with keys, and how often an owner-drawn button asks
 * to be painted.
 */
#include "tests/platform/ui/controls/ControlFixture.h"

#include <ce/gdi.h>
#include <ce/keyboard.h>

namespace ce::ui::test {
namespace {

using ButtonTest = ControlTest;

// One line comes from the space key and one from BM_CLICK; taking the focus adds none.
const std::vector<std::string> kAutoCheckBoxClickedTwice = {"WM_COMMAND 1004 BN_CLICKED", "WM_COMMAND 1004 BN_CLICKED"};

TEST_F(ButtonTest, AutoCheckBoxTicksAndReportsEachClick) {
    HWND box = create(WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, 1004);
    SetFocus(box);
    // The key goes through the device to the focused window, hence the SetFocus before it.
    press(VK_SPACE);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_SEQUENCE(recorder, kAutoCheckBoxClickedTwice);
    EXPECT_EQ(stateOf(box)["state"]["kind"], "autocheckbox");
}

TEST_F(ButtonTest, PlainCheckBoxLeavesTheTickToItsParent) {
    HWND box = create(WC_BUTTON, BS_CHECKBOX, 1003);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(stateOf(box)["state"]["check"], 1);
    // A push button has no check state at all.
    HWND push = create(WC_BUTTON, BS_PUSHBUTTON, 1008);
    SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonTest, ADisabledButtonIgnoresKeys) {
    HWND push = create(WC_BUTTON, BS_PUSHBUTTON, 1008);
    SetFocus(push);
    EnableWindow(push, FALSE);
    // Sent straight to the window, past the focus and the message queue, so the button itself has
    // to ignore the keys.
    SendMessageW(push, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(push, WM_KEYUP, VK_SPACE, 0);
    EXPECT_SEQUENCE(recorder, std::vector<std::string>{});
}

TEST_F(ButtonTest, OwnerDrawnButtonKeepsWhatItsParentDrew) {
    drawItem = [](const DRAWITEMSTRUCT& d) {
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        FillRect(d.hDC, &d.rcItem, face);
        DeleteObject(face);
        RECT text = d.rcItem;
        text.left = 14;
        SetBkMode(d.hDC, TRANSPARENT);
        DrawTextW(d.hDC, u"Folder:", -1, &text, DT_VCENTER);
    };
    HWND button = create(WC_BUTTON, BS_OWNERDRAW, 1001, 3, 3, 51, 21);
    // create() pumps messages, so a first paint may already be recorded; only the repaint below
    // should count.
    recorder.clear();
    InvalidateRect(button, nullptr, TRUE);
    pump();
    EXPECT_SEQUENCE(recorder, std::vector<std::string>{"WM_DRAWITEM 1001"});
    nlohmann::json picture = stateOf(button)["state"]["picture"];
    ASSERT_EQ(picture.size(), 2u);
    EXPECT_EQ(picture[0]["op"], "fillRect");
    // The rectangle is in the button's own coordinates: its place at 3,3 in the parent does not
    // show.
    EXPECT_EQ(picture[0]["rect"], (nlohmann::json{0, 0, 51, 21}));
    EXPECT_EQ(picture[1]["text"], "Folder:");
    // Invalidating twice before painting paints once.
    recorder.clear();
    InvalidateRect(button, nullptr, FALSE);
    InvalidateRect(button, nullptr, FALSE);
    pump();
    EXPECT_SEQUENCE(recorder, std::vector<std::string>{"WM_DRAWITEM 1001"});
}

} // namespace
} // namespace ce::ui::test
