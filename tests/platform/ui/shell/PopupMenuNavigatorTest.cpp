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
    HMENU popup = CreatePopupMenu();
    HMENU modes = CreatePopupMenu();
    Fixture() {
        AppendMenuW(popup, MF_STRING, 40004, u"Copy");
        AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(popup, MF_STRING | MF_GRAYED, 40005, u"Paste");
        AppendMenuW(modes, MF_STRING, 40019, u"Letter Mode");
        AppendMenuW(modes, MF_STRING, 40020, u"Word Mode");
        AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(modes), u"Modes");
        AppendMenuW(popup, MF_STRING, 40028, u"Undo");
    }
    ~Fixture() { DestroyMenu(popup); }
};

struct Script {
    const char* name;
    std::vector<UINT> keys;
    MenuOutcome outcome;
    UINT chosen;
    std::vector<int> highlights; // per open level, top first
};

const Script scripts[] = {
    {"opens with nothing highlighted", {}, MenuOutcome::Open, 0, {-1}},
    {"Action with nothing highlighted does nothing", {VK_RETURN}, MenuOutcome::Open, 0, {-1}},
    {"Down highlights the first item", {VK_DOWN}, MenuOutcome::Open, 0, {0}},
    {"Down skips the separator", {VK_DOWN, VK_DOWN}, MenuOutcome::Open, 0, {2}},
    {"Up from nothing goes to the last item", {VK_UP}, MenuOutcome::Open, 0, {4}},
    {"Down wraps to the top", {VK_UP, VK_DOWN}, MenuOutcome::Open, 0, {0}},
    {"Action chooses", {VK_DOWN, VK_RETURN}, MenuOutcome::Chosen, 40004, {0}},
    {"a grey item cannot be chosen", {VK_DOWN, VK_DOWN, VK_RETURN}, MenuOutcome::Open, 0, {2}},
    {"Back dismisses", {VK_DOWN, VK_ESCAPE}, MenuOutcome::Dismissed, 0, {0}},
    {"Right opens a submenu on its first item", {VK_UP, VK_UP, VK_RIGHT}, MenuOutcome::Open, 0, {3, 0}},
    {"a choice inside a submenu", {VK_UP, VK_UP, VK_RETURN, VK_DOWN, VK_RETURN}, MenuOutcome::Chosen, 40020,
     {3, 1}},
    {"Back closes only the submenu", {VK_UP, VK_UP, VK_RIGHT, VK_ESCAPE}, MenuOutcome::Open, 0, {3}},
    {"Left closes the submenu, and does nothing on top", {VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_LEFT},
     MenuOutcome::Open, 0, {3}},
    {"Right on a command does nothing", {VK_DOWN, VK_RIGHT}, MenuOutcome::Open, 0, {0}},
};

TEST(PopupMenuNavigatorTest, KeyScripts) {
    for (const Script& s : scripts) {
        Fixture f;
        PopupMenuNavigator navigator(f.popup);
        MenuOutcome outcome = MenuOutcome::Open;
        for (UINT vk : s.keys) {
            outcome = navigator.press(vk);
            if (outcome != MenuOutcome::Open) break;
        }
        EXPECT_EQ(outcome, s.outcome) << s.name;
        EXPECT_EQ(navigator.chosen(), s.chosen) << s.name;
        std::vector<int> highlights;
        for (const auto& level : navigator.levels()) highlights.push_back(level.highlight);
        EXPECT_EQ(highlights, s.highlights) << s.name;
    }
}

TEST(PopupMenuNavigatorTest, PlacementFollowsTheAlignmentFlagsAndStaysOnScreen) {
    const RECT screen{0, 0, 240, 320};
    const SIZE size{100, 60};
    struct Case {
        POINT at;
        UINT flags;
        RECT expected;
    };
    const Case cases[] = {
        {{50, 40}, TPM_RETURNCMD, {50, 40, 150, 100}},                     // left and top edges at the point
        {{120, 160}, 0x114, {70, 130, 170, 190}},                          // centred both ways
        {{240, 294}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {140, 234, 240, 294}}, // above the softkey bar
        {{200, 300}, TPM_LEFTALIGN, {140, 260, 240, 320}},                 // pushed back onto the screen
        {{-30, -5}, TPM_CENTERALIGN, {0, 0, 100, 60}},
    };
    for (const Case& c : cases) {
        RECT r = ce::shell::placePopup(c.at, c.flags, size, screen);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.at.x << "," << c.at.y << " flags " << c.flags;
    }
}

} // namespace
