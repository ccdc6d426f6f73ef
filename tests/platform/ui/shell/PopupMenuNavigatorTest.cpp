#include "ui/shell/PopupMenuNavigator.h"

#include <ce/keyboard.h>
#include <ce/menus.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ce::shell::MenuOutcome;
using ce::shell::PopupMenuNavigator;

// Copy, separator, Paste (grey), Modes > (Letter, Word), Undo.
struct Fixture {
    // The two menus start out separate; the constructor attaches modes to popup, which then owns
    // it.
    HMENU popup = CreatePopupMenu();
    HMENU modes = CreatePopupMenu();
    Fixture() {
        AppendMenuW(popup, MF_STRING, 40004, u"Copy");
        AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        // Grey items keep their number and can be highlighted, so the scripts can land on Paste at
        // position 2 without being able to choose it.
        AppendMenuW(popup, MF_STRING | MF_GRAYED, 40005, u"Paste");
        AppendMenuW(modes, MF_STRING, 40019, u"Letter Mode");
        AppendMenuW(modes, MF_STRING, 40020, u"Word Mode");
        AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(modes), u"Modes");
        AppendMenuW(popup, MF_STRING, 40028, u"Undo");
    }
    // Destroys modes too, as the submenu of popup; destroying it separately would use a dead
    // handle.
    ~Fixture() { DestroyMenu(popup); }
};

// One key sequence and the state it must leave. In {'3', '2'} the 3 opens Modes at position 3, and
// the 2 then counts inside the submenu and picks Word Mode at position 1: highlights {3, 1},
// command 40020.
struct Script {
    const char* name;
    std::vector<UINT> keys;
    MenuOutcome outcome;
    // Stays 0 as long as no command has been chosen, also after a dismissal.
    UINT chosen;
    std::vector<int> highlights; // per open level, top first
};

// Numbers: Copy 1, Paste 2, Modes 3, Undo 4 (the separator has none).
const Script scripts[] = {
    {"opens with the first item highlighted", {}, MenuOutcome::Open, 0, {0}},
    {"Action chooses the first item at once", {VK_RETURN}, MenuOutcome::Chosen, 40004, {0}},
    {"Down skips the separator", {VK_DOWN}, MenuOutcome::Open, 0, {2}},
    {"Up from the first item wraps to the last", {VK_UP}, MenuOutcome::Open, 0, {4}},
    {"Down wraps to the top", {VK_UP, VK_DOWN}, MenuOutcome::Open, 0, {0}},
    {"a grey item cannot be chosen", {VK_DOWN, VK_RETURN}, MenuOutcome::Open, 0, {2}},
    {"Back dismisses", {VK_DOWN, VK_ESCAPE}, MenuOutcome::Dismissed, 0, {2}},
    {"a digit chooses its item, counting no separator", {'4'}, MenuOutcome::Chosen, 40028, {4}},
    {"the number pad's digits choose as well", {0x61}, MenuOutcome::Chosen, 40004, {0}},
    {"a digit on a grey item highlights it and chooses nothing", {'2'}, MenuOutcome::Open, 0, {2}},
    {"a digit past the last number does nothing", {'5', '0'}, MenuOutcome::Open, 0, {0}},
    {"a digit opens a submenu on its first item", {'3'}, MenuOutcome::Open, 0, {3, 0}},
    {"digits inside a submenu number its own items", {'3', '2'}, MenuOutcome::Chosen, 40020, {3, 1}},
    {"Right opens a submenu on its first item", {VK_UP, VK_UP, VK_RIGHT}, MenuOutcome::Open, 0, {3, 0}},
    {"a choice inside a submenu", {VK_UP, VK_UP, VK_RETURN, VK_DOWN, VK_RETURN}, MenuOutcome::Chosen, 40020,
     {3, 1}},
    {"Back closes only the submenu", {VK_UP, VK_UP, VK_RIGHT, VK_ESCAPE}, MenuOutcome::Open, 0, {3}},
    {"Left closes the submenu, and does nothing on top", {VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_LEFT},
     MenuOutcome::Open, 0, {3}},
    {"Right on a command does nothing", {VK_RIGHT}, MenuOutcome::Open, 0, {0}},
};

TEST(PopupMenuNavigatorTest, KeyScripts) {
    for (const Script& s : scripts) {
        Fixture f;
        PopupMenuNavigator navigator(f.popup);
        // A script without keys never calls press, so Open is what it must compare against.
        MenuOutcome outcome = MenuOutcome::Open;
        for (UINT vk : s.keys) {
            outcome = navigator.press(vk);
            // The menu is finished once it is dismissed or a command is chosen; later keys would
            // go to a closed menu.
            if (outcome != MenuOutcome::Open) break;
        }
        EXPECT_EQ(outcome, s.outcome) << s.name;
        EXPECT_EQ(navigator.chosen(), s.chosen) << s.name;
        std::vector<int> highlights;
        // The levels are still there after the end, so the highlight at the moment of the choice
        // can be checked too.
        for (const auto& level : navigator.levels()) highlights.push_back(level.highlight);
        EXPECT_EQ(highlights, s.highlights) << s.name;
    }
}

TEST(PopupMenuNavigatorTest, NumbersAndRowsFollowTheItems) {
    Fixture f;
    std::vector<int> numbers;
    for (int i = 0; i < 5; ++i) numbers.push_back(ce::shell::numberOfPosition(f.popup, i));
    // The separator at position 1 gets 0, which means no number; Paste at position 2 is therefore
    // number 2 and Undo at position 4 is number 4.
    EXPECT_EQ(numbers, (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(ce::shell::positionOfNumber(f.popup, 3), 3);
    // Although separators report number 0, looking up 0 finds no position.
    EXPECT_EQ(ce::shell::positionOfNumber(f.popup, 0), -1);

    // The rows lie edge to edge inside the border and fill the window.
    const SIZE size = ce::shell::popupMenuSize(f.popup);
    const std::vector<RECT> rows = ce::shell::popupMenuRows(f.popup);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front().top, 1);
    // One pixel of border is left at the bottom, as at the top and the sides.
    EXPECT_EQ(rows.back().bottom, size.cy - 1);
    EXPECT_EQ(rows[1].bottom - rows[1].top, ce::shell::MENU_SEPARATOR_HEIGHT);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].top, rows[i - 1].bottom);
    EXPECT_EQ(rows[0].left, 1);
    EXPECT_EQ(rows[0].right, size.cx - 1);

    // The width is the widest item's text in the system font, with 38 pixels beside it for the number,
    // the mark and the arrow, and the border: "Modes" is 32 pixels wide, "Letter Mode" 60.
    EXPECT_EQ(size.cx, 32 + 38 + 2);
    // The submenu is measured on its own: 60 + 38 + 2 = 100 pixels.
    EXPECT_EQ(ce::shell::popupMenuSize(f.modes).cx, 60 + 38 + 2);
}

TEST(PopupMenuNavigatorTest, NoDigitPastTheNinthItem) {
    HMENU menu = CreatePopupMenu();
    // Ids equal the item numbers, so the command chosen by '9' is 9. Eleven items put two of them
    // beyond the reach of a single digit.
    for (UINT id = 1; id <= 11; ++id) AppendMenuW(menu, MF_STRING, id, u"Item");
    EXPECT_EQ(ce::shell::numberOfPosition(menu, 8), 9);
    EXPECT_EQ(ce::shell::numberOfPosition(menu, 9), 0);
    PopupMenuNavigator navigator(menu);
    EXPECT_EQ(navigator.press('9'), MenuOutcome::Chosen);
    EXPECT_EQ(navigator.chosen(), 9u);
    DestroyMenu(menu);
}

TEST(PopupMenuNavigatorTest, PlacementFollowsTheAlignmentFlagsAndStaysOnScreen) {
    const RECT screen{0, 0, 240, 320};
    const SIZE size{100, 60};
    struct Case {
        POINT at;
        UINT flags;
        RECT expected;
    };
    // The alignment is applied first and the result is then moved onto the screen. At (200, 300)
    // the popup would reach 300 across and 360 down, so it moves left to 240 - 100 = 140 and up to
    // 320 - 60 = 260. Centring at x = -30 gives -80, which becomes 0.
    const Case cases[] = {
        {{50, 40}, TPM_RETURNCMD, {50, 40, 150, 100}},                     // left and top edges at the point
        {{120, 160}, 0x114, {70, 130, 170, 190}},                          // centred both ways
        {{240, 294}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {140, 234, 240, 294}}, // above the softkey bar
        {{200, 300}, TPM_LEFTALIGN, {140, 260, 240, 320}},                 // pushed back onto the screen
        {{-30, -5}, TPM_CENTERALIGN, {0, 0, 100, 60}},
    };
    for (const Case& c : cases) {
        RECT r = ce::shell::placePopup(c.at, c.flags, size, screen);
        // RECT has no comparison of its own, so the four edges are compared as vectors, which also
        // print readably on a failure.
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.at.x << "," << c.at.y << " flags " << c.flags;
    }
}

// A submenu opens right of its parent where it fits, else left of it; where neither side has room it
// takes the side with more and covers as little of the parent as the screen allows.
TEST(PopupMenuNavigatorTest, ASubmenuOpensBesideItsParentOnTheSideWithRoom) {
    const RECT screen{0, 0, 240, 320};
    const LONG margin = 2;
    struct Case {
        const char* what;
        RECT parent;
        LONG rowTop;
        SIZE size;
        RECT expected;
    };
    const Case cases[] = {
        {"room on the right", {2, 100, 80, 200}, 120, {100, 60}, {80, 120, 180, 180}},
        {"room on the left only", {120, 100, 238, 200}, 120, {100, 60}, {20, 120, 120, 180}},
        {"the right softkey's Menu and Keymap Files", {105, 190, 238, 294}, 215, {116, 56}, {2, 215, 118, 271}},
        {"more room on the right", {20, 100, 110, 200}, 120, {150, 60}, {88, 120, 238, 180}},
    };
    for (const Case& c : cases) {
        const RECT r = ce::shell::placeSubmenu(c.parent, c.rowTop, c.size, screen, margin);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.what;
    }
}

} // namespace
