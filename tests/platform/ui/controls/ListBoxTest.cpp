/*
 * Checks the list box through keys and LB_ messages: selection, scrolling, lookup, and which
 * changes reach the parent as LBN_SELCHANGE. The recorder holds the notices the parent receives.
 * Key moves are reported only with LBS_NOTIFY, while changes made by message are not reported at
 * all. Lists 42 pixels high show three rows of 14 pixels, and the expected top indexes follow from
 * that.
 */
#include "tests/platform/ui/controls/ControlFixture.h"

#include <ce/keyboard.h>

namespace ce::ui::test {
namespace {

using ListBoxTest = ControlTest;

// The notice carries no index, so three moves to different items give three equal lines.
const std::vector<std::string> kDownDownUp = {"WM_COMMAND 1035 LBN_SELCHANGE", "WM_COMMAND 1035 LBN_SELCHANGE",
                                              "WM_COMMAND 1035 LBN_SELCHANGE"};

TEST_F(ListBoxTest, KeysMoveTheSelectionAndANotifyingListReportsEachMove) {
    HWND list = create(WC_LISTBOX, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, 1035, 7, 15, 152, 42);
    for (auto t : {u"0x41", u"0x42", u"0x43", u"0x44"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SetFocus(list);
    recorder.clear();
    // Nothing is selected yet, so the first Down selects item 0. The second goes to 1 and Up
    // returns to 0, which makes three changes.
    press(VK_DOWN);
    press(VK_DOWN);
    press(VK_UP);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_SEQUENCE(recorder, kDownDownUp);
    press(VK_UP);
    EXPECT_EQ(recorder.lines().size(), 3u) << "Up on the first item changes nothing";
    // Four items in three rows: to show item 3 at the bottom, the top index has to become 3 - 3 +
    // 1 = 1.
    press(VK_END);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1) << "the selection scrolls into the three rows shown";
    // The readers get the rows as drawn: items 1 to 3, 14 pixels each from the top.
    const nlohmann::json shown = stateOf(list)["state"]["shown"];
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]["index"], i + 1);
        EXPECT_EQ(shown[i]["rect"][1], 14 * static_cast<int>(i));
        EXPECT_EQ(shown[i]["rect"][3], 14 * static_cast<int>(i) + 14);
    }
}

TEST_F(ListBoxTest, SettingTheTopIndexScrollsNoFurtherThanTheLastItemOnTheBottomRow) {
    // Three rows shown.
    HWND list = create(WC_LISTBOX, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, 1035, 7, 15, 152, 42);
    for (auto t : {u"0x41", u"0x42"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // An index that exists is accepted with 0 even when the list cannot scroll that far; the top
    // index read next shows where it stopped.
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 1, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0) << "every item fits, so nothing scrolls";
    for (auto t : {u"0x43", u"0x44", u"0x45"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // With five items and three rows the highest top index is 5 - 3 = 2, so the 4 asked for is cut
    // to 2.
    SendMessageW(list, LB_SETTOPINDEX, 4, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2) << "items 2 to 4 fill the three rows";
    SendMessageW(list, LB_SETTOPINDEX, 1, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
    // A missing item is an error and not a request to cut down, so the position from the previous
    // call stays.
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 5, 0), LB_ERR) << "no item 5";
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
}

TEST_F(ListBoxTest, CapturedCodesAreAddedOnceSelectedAndScrolledToTheTop) {
    HWND list = create(WC_LISTBOX, LBS_NOTIFY, 1035);
    auto capture = [&](const char16_t* code) {
        // A start of -1 searches the whole list. A code already present returns early, so the
        // repeated "0x41" below neither adds a row nor moves the selection back to 0.
        if (SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(code)) != LB_ERR)
            return;
        // The later messages use the index returned here, so they reach the new item wherever the
        // list put it.
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code));
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
    };
    capture(u"0x41");
    capture(u"0x42");
    capture(u"0x41");
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0) << "both codes fit the list, so both stay shown";
    WCHAR text[16];
    // The result is the length without the terminator, which is 4 for "0x42".
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_EQ(std::u16string(text), u"0x42");
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 7, reinterpret_cast<LPARAM>(text)), LB_ERR);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_SEQUENCE(recorder, std::vector<std::string>{}) << "a program's own changes are not reported";
}

TEST_F(ListBoxTest, AListWithoutNotifyTellsItsParentNothing) {
    HWND list = create(WC_LISTBOX, 0, 1036);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"a"));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"b"));
    SetFocus(list);
    press(VK_DOWN);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    // The recorder is not cleared after SetFocus, so this also shows that gaining the focus was
    // not reported.
    EXPECT_SEQUENCE(recorder, std::vector<std::string>{});
    EXPECT_EQ(stateOf(list)["state"]["items"], (nlohmann::json{"a", "b"}));
}

} // namespace
} // namespace ce::ui::test
