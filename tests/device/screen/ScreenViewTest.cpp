/*
 * Checks how a window tree, given as JSON with the frontmost window first, becomes the view of a
 * screen: its windows, its open menus and its two softkey labels. The tests call screenView,
 * openMenus and softkeyLabels directly, with no device running. They share one constant tree, and
 * where another window has to be in front they change a copy of it. The last test passes JSON that
 * is no window tree and expects the same three keys with empty contents.
 */
#include "device/screen/ScreenView.h"

#include <gtest/gtest.h>

namespace tapvane::screen {
namespace {

using nlohmann::json;

// A program's dialog with a menu bar, in the foreground, behind a popup menu with a separator and a
// submenu; a second program's menu bar further back, and a hidden window.
const json kTree = json::parse(R"([
  {"handle": 9, "class": "MNU", "title": "", "rect": [60,150,180,230], "visible": true, "foreground": false,
   "state": {"level": 0, "highlight": 2, "items": [
     {"text": "Help", "id": 40030, "grayed": false, "checked": false, "radio": false},
     {"separator": true},
     {"text": "Keymap Files", "id": 0, "grayed": false, "checked": true, "radio": false, "submenu": true},
     {"text": "Exit", "id": 40001, "grayed": true, "checked": false, "radio": false}]}, "children": []},
  {"handle": 4, "class": "Dialog", "title": "Tapvane Lite", "id": 0, "rect": [0,22,240,294], "visible": true,
   "enabled": true, "focus": false, "foreground": true, "state": {"templateId": 102}, "children": [
     {"handle": 6, "class": "BUTTON", "title": "Show tray icon", "id": 1003, "rect": [1,2,3,4], "visible": false,
      "enabled": true, "focus": false, "state": {"check": 1}, "children": []},
     {"handle": 5, "class": "edit", "title": "hi", "id": 1002, "rect": [5,6,7,8], "visible": true,
      "enabled": false, "focus": true, "state": {"text": "hi"}, "children": []},
     {"handle": 7, "class": "MenuBar", "title": "", "rect": [0,294,240,320], "visible": true,
      "state": {"owner": 4, "buttons": [{"text": "Deactivate"}, {"text": "Menu"}]}, "children": []}]},
  {"handle": 2, "class": "NotesMain", "title": "Notes", "rect": [0,22,240,294], "visible": true, "children": [
     {"handle": 3, "class": "MenuBar", "title": "", "rect": [0,294,240,320], "visible": true,
      "state": {"owner": 2, "buttons": [{"text": "Done"}, {"text": "Menu"}]}, "children": []}]},
  {"handle": 1, "class": "_Tapvane_HIDE_WND_", "title": "I'm hiding", "visible": false, "children": []}
])");

TEST(ScreenView, WindowsFrontToBackWithEveryChildInZOrder) {
    const View screen = screenView(kTree);
    const View& windows = screen["windows"];
    // The tree has four top-level windows, and the hidden one at the back is left out.
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0]["class"], "MNU");
    EXPECT_EQ(windows[2]["class"], "NotesMain");
    const View& dialog = windows[1];
    EXPECT_EQ(dialog["text"], "Tapvane Lite");
    EXPECT_EQ(dialog["state"]["templateId"], 102);
    ASSERT_EQ(dialog["children"].size(), 3u);
    // A hidden child is kept, unlike a hidden top-level window, and is marked by its "visible"
    // value. Leaving it out would shift the edit field from index 1.
    const View& hidden = dialog["children"][0];
    EXPECT_EQ(hidden["id"], 1003);
    EXPECT_EQ(hidden["visible"], false);
    EXPECT_EQ(hidden["state"]["check"], 1);
    const View& edit = dialog["children"][1];
    // The view has its own names for some values: the tree's "focus" becomes "focused" here, and
    // "title" becomes "text" above.
    EXPECT_EQ(edit["focused"], true);
    EXPECT_EQ(edit["enabled"], false);
    EXPECT_EQ(edit["rect"], View::parse("[5,6,7,8]"));
}

TEST(ScreenView, MenusShowEachItemWithItsHighlightAndSeparatorsAsBlankItems) {
    const View menus = openMenus(kTree);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]["rect"], View::parse("[60,150,180,230]"));
    // The tree's highlight of 2 counts the separator as a row, so it falls on "Keymap Files" and
    // not on "Exit". Values that an item lacks, such as "submenu" on "Help" or the id of the
    // separator, come out as false, 0 or blank.
    EXPECT_EQ(menus[0]["items"], View::parse(R"([
      {"text": "Help", "id": 40030, "checked": false, "grayed": false, "highlighted": false, "submenu": false},
      {"text": "", "id": 0, "checked": false, "grayed": false, "highlighted": false, "submenu": false},
      {"text": "Keymap Files", "id": 0, "checked": true, "grayed": false, "highlighted": true, "submenu": true},
      {"text": "Exit", "id": 40001, "checked": false, "grayed": true, "highlighted": false, "submenu": false}])"));
}

TEST(ScreenView, SoftkeysAreThoseOfTheForegroundWindowsBarElseTheFrontmostBar) {
    EXPECT_EQ(softkeyLabels(kTree), View::parse(R"(["Deactivate", "Menu"])"));
    // The flag moves to Notes while the order of the windows stays, so the foreground flag decides
    // and not the place in the list.
    json notesInFront = kTree;
    notesInFront[1]["foreground"] = false;
    notesInFront[2]["foreground"] = true;
    EXPECT_EQ(softkeyLabels(notesInFront), View::parse(R"(["Done", "Menu"])"));
    // With no window in the foreground the bars are searched from the front, and the dialog's
    // comes before that of Notes.
    json noForeground = kTree;
    noForeground[1]["foreground"] = false;
    EXPECT_EQ(softkeyLabels(noForeground), View::parse(R"(["Deactivate", "Menu"])"));
    // There are two labels even without any window, so a caller can read both places.
    EXPECT_EQ(softkeyLabels(json::array()), View::parse(R"(["", ""])"));

    // A message box in front answers the softkeys with its own buttons, whatever bars lie behind it.
    json boxInFront = noForeground;
    // Built on the tree without a foreground window, so that the box is the only one flagged. It
    // goes to index 0, which the lines below rely on.
    boxInFront.insert(boxInFront.begin(), json::parse(R"(
      {"handle": 12, "class": "MessageBox", "title": "Runtime Exception", "rect": [0,22,240,294], "visible": true,
       "foreground": true, "state": {"buttons": [{"id": 1, "text": "OK"}]}, "children": []})"));
    // A box with one button leaves the right softkey blank, and the second button added below
    // fills it.
    EXPECT_EQ(softkeyLabels(boxInFront), View::parse(R"(["OK", ""])"));
    boxInFront[0]["state"]["buttons"].push_back(json::parse(R"({"id": 2, "text": "Cancel"})"));
    EXPECT_EQ(softkeyLabels(boxInFront), View::parse(R"(["OK", "Cancel"])"));
}

TEST(ScreenView, AnythingButATreeGivesAnEmptyScreen) {
    // A null, an object in place of the list, and a list whose entries are a number, a string and
    // an array, none of them a window.
    for (const char* text : {"null", "{}", "[1, \"x\", []]"}) {
        const View screen = screenView(json::parse(text));
        EXPECT_EQ(screen["windows"], View::array()) << text;
        EXPECT_EQ(screen["menus"], View::array()) << text;
        EXPECT_EQ(screen["softkeys"], View::parse(R"(["", ""])")) << text;
    }
}

} // namespace
} // namespace tapvane::screen
