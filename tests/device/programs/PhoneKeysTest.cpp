// The phone as its user knows it, on the whole device from its image: the home screen with its softkeys,
// Notes, and the keys that move between them (Home, End, Back), all by hardware keys.
#include "tests/device/programs/ImageDeviceTest.h"

#include <ce/keyboard.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tapvane::home {
namespace {

// The helpers ask the device for its window tree anew on each call, so JSON kept from before a key
// press still shows the state before it. Read the tree again after pressing.
class PhoneKeysTest : public programs::testing::ImageDeviceTest {
protected:
    // Letters and spaces, each a second apart, so that the service's layout makes nothing of them.
    void type(std::string_view letters) {
        // Each character is used directly as a virtual key code, which holds for capital letters,
        // digits and the space. 'H' is 0x48, the H key, while a lower-case 'a' (0x61) would be a
        // numeric pad key. So the tests pass capitals and, with no Shift down, expect small
        // letters in Notes.
        for (char c : letters) {
            press(static_cast<BYTE>(c));
            device_->advance(1000);
        }
    }

    // Every window of the tree, depth first, whose class is `className`.
    std::vector<nlohmann::json> windows(std::string_view className) const {
        std::vector<nlohmann::json> found;
        // A std::function, because the lambda has to call itself by name. A window is added before
        // its children are walked, which gives the depth-first order, and a window without a
        // "children" key simply ends that branch.
        const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& list) {
            for (const auto& w : list) {
                if (w.value("class", "") == className) found.push_back(w);
                if (w.contains("children")) walk(w["children"]);
            }
        };
        walk(device_->windowTree());
        return found;
    }
    // foreground() gives a JSON null when no window is in front, and value() throws on null, so
    // this fails the test with an exception instead of giving an empty title.
    std::string foregroundTitle() const { return foreground().value("title", ""); }
    nlohmann::json notesEdit() const {
        // The first EDIT child of a NotesMain window, wherever that window lies in the tree, so
        // Notes can be read while another program is in front. The result is null when there is
        // none.
        for (const auto& main : windows("NotesMain"))
            for (const auto& child : main["children"])
                if (child.value("class", "") == "EDIT") return child;
        return nullptr;
    }
    std::string notesText() const {
        const nlohmann::json edit = notesEdit();
        return edit.is_object() ? edit["state"].value("text", "") : "(no Notes)";
    }

    // Starts a program from the home screen's list, by its name, with Up, Down and Action.
    void startFromHome(std::string_view name) {
        // The list takes the arrows only with the home screen in front, so the Home key comes
        // first, whatever program was there.
        press(VK_THOME);
        const auto home = windows("HomeScreen");
        ASSERT_EQ(home.size(), 1u);
        const auto& items = home[0]["state"]["items"];
        const auto at = std::find(items.begin(), items.end(), name);
        ASSERT_NE(at, items.end()) << items.dump();
        const int wanted = static_cast<int>(at - items.begin());
        // `home` was taken before the first arrow, so both loops start from the old selection and
        // at most one of them runs. From 0 to 2 the first presses Down twice and the second stops
        // at once, as 0 > 2 is false. From 3 to 1 only the second runs, with two Ups.
        for (int i = home[0]["state"]["selected"].get<int>(); i < wanted; ++i) press(VK_DOWN);
        for (int i = home[0]["state"]["selected"].get<int>(); i > wanted; --i) press(VK_UP);
        press(VK_RETURN);
    }
};

TEST_F(PhoneKeysTest, NotesStartedAgainComesForwardWithItsText) {
    startFromHome("Notes");
    ASSERT_EQ(foregroundTitle(), "Notes");
    type("HI");
    // The Home key inside startFromHome has put Notes behind the home screen by now, so this start
    // has to find the running Notes and bring it forward.
    startFromHome("Notes");
    EXPECT_EQ(foregroundTitle(), "Notes");
    EXPECT_EQ(windows("NotesMain").size(), 1u) << "no second Notes";
    EXPECT_EQ(notesText(), "hi");
    type("A");
    EXPECT_EQ(notesText(), "hia") << "the keys reach the Notes in front";
}

TEST_F(PhoneKeysTest, ALongLineInNotesWrapsItsWordsAndUpMovesBetweenTheRows) {
    startFromHome("Notes");
    type("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
    nlohmann::json edit = notesEdit();
    ASSERT_TRUE(edit.is_object());
    // A reference into `edit`, which is a copy from before the arrows below. The checks after Up
    // and Down therefore call notesEdit() again.
    const nlohmann::json& state = edit["state"];
    EXPECT_EQ(state["visibleColumns"], 37) << "240 pixels less the scroll bar and the margins";
    ASSERT_EQ(state["lines"].size(), 2u);
    // This row takes 35 characters with its trailing space. "lazy" would bring it to 39, over the
    // 37 columns, so the whole word moves down.
    EXPECT_EQ(state["lines"][0]["text"], "the quick brown fox jumps over the ");
    EXPECT_EQ(state["lines"][1]["text"], "lazy dog");
    EXPECT_EQ(state["caretLine"], 1);
    EXPECT_EQ(state["caretColumn"], 8);
    EXPECT_EQ(state["scrollColumn"], 0) << "nothing scrolls sideways";
    EXPECT_EQ(edit["caret"]["x"], state["caretPos"][0]) << "the device's caret is where the rows put it";
    EXPECT_EQ(edit["caret"]["y"], state["caretPos"][1]);
    press(VK_UP);
    // The caret counts from the start of the text: column 8 of the first row is 8, and column 8 of
    // the second is 35 + 8 = 43, the end of the text.
    EXPECT_EQ(notesEdit()["state"]["caret"], 8) << "Up goes to the row above, same column";
    press(VK_DOWN);
    press(VK_END);
    EXPECT_EQ(notesEdit()["state"]["caret"], 43);
}

TEST_F(PhoneKeysTest, EndGoesToTheHomeScreenAndTheProgramKeepsRunning) {
    startFromHome("Notes");
    type("X");
    press(VK_TEND);
    EXPECT_EQ(foregroundTitle(), "Home");
    // Notes is read from behind the home screen, which shows that End did not close it.
    EXPECT_EQ(notesText(), "x");
    press(VK_TEND);
    EXPECT_EQ(foregroundTitle(), "Home") << "End on the home screen stays there";
}

TEST_F(PhoneKeysTest, HomeOrEndWhileAMenuIsOpenClosesTheMenu) {
    for (BYTE key : {VK_TEND, VK_THOME}) {
        SCOPED_TRACE(key);
        startFromHome("Notes");
        press(VK_TSOFT2);
        ASSERT_EQ(windows("MNU").size(), 1u);
        press(key);
        EXPECT_TRUE(windows("MNU").empty()) << "no menu is left open over the home screen";
        EXPECT_EQ(foregroundTitle(), "Home");
        // One Down has to give 1, so the selection stands at 0 before it. The Up afterwards puts
        // it back for the second key's round.
        press(VK_DOWN);
        EXPECT_EQ(windows("HomeScreen")[0]["state"]["selected"], 1) << "the keys reach the home screen";
        press(VK_UP);
    }
}

TEST_F(PhoneKeysTest, EndWhileTheServicesActionMenuIsOpenClosesIt) {
    startFromHome("Notes");
    type("AB");
    // Caps Lock is the sample layout's selection modifier: the centre button opens the action menu.
    press(VK_CAPITAL);
    press(VK_RETURN);
    ASSERT_EQ(windows("MNU").size(), 1u);
    press(VK_TEND);
    EXPECT_TRUE(windows("MNU").empty());
    EXPECT_EQ(foregroundTitle(), "Home");
    // A full press leaves the modifier on, so a second one is needed to turn it off. Otherwise the
    // Return that startFromHome sends would still come under the modifier.
    press(VK_CAPITAL);
    startFromHome("Notes");
    EXPECT_EQ(notesText(), "ab") << "the dismissed menu did nothing";
}

TEST_F(PhoneKeysTest, BackErasesTheCharacterBeforeTheCaretThenClosesAnEmptyNotes) {
    startFromHome("Notes");
    type("ABC");
    // The caret goes from 3 to 2, between b and c. The first Back erases the b and the second the
    // a, which leaves the caret at 0 in front of the c.
    press(VK_LEFT);
    press(VK_TBACK);
    EXPECT_EQ(notesText(), "ac");
    press(VK_TBACK);
    EXPECT_EQ(notesText(), "c") << "the caret stood after the a";
    // With the caret at 0 there is nothing before it to erase, so End first takes it behind the c.
    press(VK_END);
    press(VK_TBACK);
    EXPECT_EQ(notesText(), "");
    EXPECT_EQ(foregroundTitle(), "Notes") << "the press that erased the last character leaves Notes open";
    press(VK_TBACK);
    EXPECT_TRUE(windows("NotesMain").empty());
    EXPECT_EQ(foregroundTitle(), "Home");
}

TEST_F(PhoneKeysTest, HoldingBackErasesWithoutClosingNotes) {
    startFromHome("Notes");
    type("AB");
    // Five key-downs with a single key-up, which press() cannot give. Two of them erase the
    // letters and the other three find Notes empty, yet it has to stay open: closing takes a fresh
    // press.
    for (int i = 0; i < 5; ++i) device_->keyDown(VK_TBACK); // the keyboard's repeat
    device_->keyUp(VK_TBACK);
    device_->runUntilIdle();
    EXPECT_EQ(notesText(), "");
    EXPECT_EQ(foregroundTitle(), "Notes");
}

TEST_F(PhoneKeysTest, TheHomeScreensSoftkeysAreLabelledAndWork) {
    const auto bars = windows("MenuBar");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_TRUE(bars[0].value("visible", false));
    const auto& buttons = bars[0]["state"]["buttons"];
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].value("text", ""), "Start");
    EXPECT_EQ(buttons[1].value("text", ""), "Programs");
    EXPECT_TRUE(buttons[1].value("popup", false));
    // The button's rectangle counts from the bar's corner: the right half of 240 pixels, and 26
    // high like the bar, which runs from 294 to 320 on the screen.
    EXPECT_EQ(buttons[1]["rect"], nlohmann::json::parse("[120, 0, 240, 26]"));
    EXPECT_EQ(bars[0]["rect"], nlohmann::json::parse("[0, 294, 240, 320]")) << "over the softkey strip";

    press(VK_TSOFT1);
    EXPECT_EQ(foregroundTitle(), windows("HomeScreen")[0]["state"]["items"][0].get<std::string>())
        << "Start starts the selected program";

    // The program just started is in front, so the home screen must return before its second
    // softkey can be pressed.
    press(VK_THOME);
    press(VK_TSOFT2);
    const auto menus = windows("MNU");
    ASSERT_EQ(menus.size(), 1u);
    const auto& items = menus[0]["state"]["items"];
    const auto home = windows("HomeScreen");
    ASSERT_EQ(home.size(), 1u);
    const auto& programs = home[0]["state"]["items"];
    ASSERT_EQ(items.size(), programs.size());
    int notesNumber = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].value("text", ""), programs[i].get<std::string>());
        EXPECT_EQ(items[i].value("number", 0), static_cast<int>(i) + 1);
        if (programs[i] == "Notes") notesNumber = static_cast<int>(i) + 1;
    }
    // Notes has to be in the list, or the press below would send the digit 0. Adding the number to
    // '0' gives a digit key only up to 9.
    ASSERT_GT(notesNumber, 0);
    press(static_cast<BYTE>('0' + notesNumber));
    EXPECT_TRUE(windows("MNU").empty());
    EXPECT_EQ(foregroundTitle(), "Notes");
}

} // namespace
} // namespace tapvane::home
