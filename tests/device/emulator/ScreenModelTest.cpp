/*
 * A small window tree is turned into the screen the page shows, and is searched for the program
 * that receives the keys. The tree lists windows front to back, whereas the screen lists them back
 * to front and leaves out invisible ones, at the top level and among children alike. Tests that
 * need another focus or foreground window change a copy of kTree, which stays constant for the
 * rest.
 */
#include "device/emulator/ScreenModel.h"

#include <gtest/gtest.h>

namespace tapvane::emulator {
namespace {

using nlohmann::json;

// Two top-level windows front to back as the device lists them: a visible popup menu over Notes, whose
// edit has the focus, and a hidden service window.
const json kTree = json::parse(R"([
  {"handle": 9, "class": "MNU", "title": "", "rect": [60,150,180,230], "visible": true, "enabled": true,
   "processPath": "\\Windows\\shell.exe", "focus": false, "foreground": false, "state": {"items": [{"text": "Copy"}]}, "children": []},
  {"handle": 4, "class": "NotesWindow", "title": "Notes", "rect": [0,22,240,294], "visible": true, "enabled": true,
   "focus": false, "foreground": true, "state": {}, "children": [
     {"handle": 6, "class": "menu_worker", "title": "", "rect": [0,294,240,320], "visible": true, "focus": false,
      "state": {}, "children": []},
     {"handle": 5, "class": "EDIT", "title": "", "rect": [0,22,240,294], "visible": true, "enabled": true,
      "processPath": "\\Windows\\notes.exe", "focus": true, "caret": {"x": 3, "y": 1, "width": 1, "height": 13, "visible": true},
      "state": {"text": "hi"}, "children": []},
     {"handle": 7, "class": "STATIC", "title": "hidden", "rect": [0,0,1,1], "visible": false, "children": []}]},
  {"handle": 2, "class": "_Tapvane_HIDE_WND_", "title": "I'm hiding", "rect": [0,0,0,0], "visible": false,
   "foreground": false, "children": []}
])");

TEST(ScreenModel, WindowsGoBackToFrontWithoutHiddenOnes) {
    const json screen = screenFromWindowTree(kTree, "12:34");
    EXPECT_EQ(screen["title"], "Notes");
    EXPECT_EQ(screen["foreground"], 4);
    EXPECT_EQ(screen["clock"], "12:34");
    // Two of the three top-level windows remain, since the service window is invisible. Reversing
    // the tree puts the popup menu, first there, last here.
    ASSERT_EQ(screen["windows"].size(), 2u);
    EXPECT_EQ(screen["windows"][0]["class"], "NotesWindow");
    EXPECT_EQ(screen["windows"][1]["class"], "MNU");
    EXPECT_EQ(screen["windows"][1]["state"]["items"][0]["text"], "Copy");

    const json& notes = screen["windows"][0];
    // The tree's children 6, 5, 7 become 5, 6: handle 7 is invisible and the others swap places.
    // On the way "handle" is renamed to "id" and "focus" to "focused".
    ASSERT_EQ(notes["children"].size(), 2u);
    const json& edit = notes["children"][0];
    EXPECT_EQ(edit["class"], "EDIT");
    EXPECT_EQ(edit["id"], 5);
    EXPECT_EQ(edit["focused"], true);
    EXPECT_EQ(edit["caret"]["x"], 3);
    EXPECT_EQ(edit["rect"], json::parse("[0,22,240,294]"));
    EXPECT_EQ(notes["children"][1]["class"], "menu_worker");
}

TEST(ScreenModel, AnUntitledWindowInFrontLeavesTheTitleOfTheProgramBehindIt) {
    json tree = kTree;
    tree[0]["foreground"] = true; // the popup menu
    tree[1]["foreground"] = false;
    const json screen = screenFromWindowTree(tree, "");
    // Foreground and title are found separately: the menu is in front with handle 9, but its title
    // is empty, so the title comes from the next titled window behind it.
    EXPECT_EQ(screen["foreground"], 9);
    EXPECT_EQ(screen["title"], "Notes");
}

// The service looks at the program of the focused window, else of the foreground window.
TEST(ScreenModel, TheKeysGoToTheProgramOfTheFocusElseOfTheForegroundWindow) {
    // The focus is on a child, and the Notes window above it has no processPath, so this path can
    // only come from the edit itself.
    EXPECT_EQ(keyboardTargetProgram(kTree), "\\Windows\\notes.exe");
    json tree = kTree;
    // Index 1 is the edit in the tree's own order, before any reversal. With the focus gone, the
    // foreground popup decides.
    tree[1]["children"][1]["focus"] = false;
    tree[0]["foreground"] = true;
    tree[1]["foreground"] = false;
    EXPECT_EQ(keyboardTargetProgram(tree), "\\Windows\\shell.exe");
    // With neither a focus nor a foreground window the answer is an empty string, not the first
    // program found.
    tree[0]["foreground"] = false;
    EXPECT_EQ(keyboardTargetProgram(tree), "");
    EXPECT_EQ(keyboardTargetProgram(json::parse("{}")), "");
}

TEST(ScreenModel, AnythingButATreeGivesAnEmptyScreen) {
    // The last text is an array as expected, but its elements are a number, a string and an array,
    // so each element has to be checked before it is read as a window.
    for (const char* text : {"null", "{}", "[1, \"x\", []]"}) {
        const json screen = screenFromWindowTree(json::parse(text), "");
        EXPECT_EQ(screen["windows"], json::array()) << text;
        EXPECT_EQ(screen["title"], "") << text;
    }
}

} // namespace
} // namespace tapvane::emulator
