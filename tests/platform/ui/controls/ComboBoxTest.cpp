/*
 * Checks combo boxes through their window messages, simulated keys and the state tree that the
 * device reports. A test builds its combo with combo(), which fills it, focuses it and empties the
 * recorder, so the expected sequences start from a quiet state. Keys then move the choice or open
 * the list, and the order of CBN_ notifications is compared with a fixed list. Other tests look at
 * searching, at the edit field inside an editable combo, and at which keys the combo claims from a
 * dialog.
 */
#include "tests/platform/ui/controls/ControlFixture.h"

#include <ce/errors.h>
#include <ce/keyboard.h>

namespace ce::ui::test {
namespace {

class ComboBoxTest : public ControlTest {
protected:
    // Adds the items in the order given, so a test can address them by index. The focus is set
    // before the recorder is cleared: a CBN_SETFOCUS would otherwise lead each recorded sequence.
    HWND combo(DWORD type, std::initializer_list<const char16_t*> items, int id = 1008) {
        HWND c = create(WC_COMBOBOX, type | WS_VSCROLL | WS_TABSTOP, id, 62, 70, 50, 120);
        for (auto t : items) SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SetFocus(c);
        recorder.clear();
        return c;
    }
    // GetWindowTextW returns the length without the terminator, so n is exactly the string's size.
    // Text beyond 63 characters would be cut to fit the buffer.
    static std::u16string text(HWND w) {
        WCHAR buffer[64];
        int n = GetWindowTextW(w, buffer, 64);
        return std::u16string(buffer, static_cast<std::size_t>(n));
    }
    // Gives the edit window inside the combo, or nullptr when the query fails or the combo has
    // none. cbSize has to be filled in first, because the query is refused for a wrong size.
    static HWND editOf(HWND c) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        return SendMessageW(c, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) ? info.hwndItem : nullptr;
    }
};

TEST_F(ComboBoxTest, SelectStringFindsTheFirstItemFromTheTopThatBeginsWithTheText) {
    // A timeout combo: 80, 100 ... 580, then the stored odd value 8 at the end.
    HWND c = combo(CBS_DROPDOWN, {u"80", u"100", u"120", u"8"});
    // Both "80" and "8" begin with "8". The start index -1 makes the search begin at the top, so
    // index 0 wins over the exact match at index 3.
    EXPECT_EQ(SendMessageW(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"8")), 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(text(editOf(c)), u"80");
    EXPECT_EQ(SendMessageW(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"9")), CB_ERR);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 0) << "a failed search keeps the selection";
}

TEST_F(ComboBoxTest, FindStringExactIgnoresCase) {
    HWND c = combo(CBS_DROPDOWN, {u"\\My Documents\\", u"\\Windows\\"});
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"\\WINDOWS\\")), 1);
    // A prefix is not enough here, unlike CB_SELECTSTRING above: the whole item has to match.
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"\\Win")), CB_ERR);
    // The history keeps at most ten folders: delete, insert at the top, read back.
    EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 1, 0), 1);
    // The delete above returned the number of items left, 1; the insert returns the new item's
    // index, 0.
    EXPECT_EQ(SendMessageW(c, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"\\Windows\\")), 0);
    WCHAR buffer[32];
    ASSERT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 0, 0), 9);
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 9);
    EXPECT_EQ(std::u16string(buffer), u"\\Windows\\");
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 2);
}

TEST_F(ComboBoxTest, AnEditableComboRestrictedToFourDigitsRefusesAFifthDigitAndALetter) {
    HWND c = combo(CBS_DROPDOWN, {u"80", u"100"});
    HWND edit = editOf(c);
    ASSERT_NE(edit, nullptr);
    // The digit rule is added to the edit field's own style, keeping the bits it already has.
    SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) | static_cast<LONG>(ES_NUMBER));
    SendMessageW(edit, EM_LIMITTEXT, 4, 0);
    // The keys follow the focus that combo() gave the control, and the text arrives in its edit
    // field.
    type(u"1234");
    type(u"5");
    type(u"a");
    EXPECT_EQ(text(edit), u"1234");
    EXPECT_EQ(text(c), u"1234") << "the combo's text is its edit field's";
}

TEST_F(ComboBoxTest, ComboBoxInfoNeedsItsSizeAndADropDownListHasNoEditField) {
    HWND list = combo(CBS_DROPDOWNLIST, {u"None"});
    COMBOBOXINFO info{};
    info.cbSize = 52;
    ASSERT_TRUE(SendMessageW(list, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(static_cast<HWND>(info.hwndItem), nullptr);
    EXPECT_EQ(static_cast<HWND>(info.hwndCombo), list);
    info.cbSize = 40;
    // Cleared first, so the error read below can only come from the refused call.
    SetLastError(0);
    EXPECT_FALSE(SendMessageW(list, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    RECT r{};
    GetWindowRect(list, &r);
    // 120 is the height combo() asked for at creation; the window itself ends up smaller.
    EXPECT_LT(r.bottom - r.top, 120) << "the window keeps the closed combo's height";
}

// Each step that changes the choice gives a pair, CBN_SELCHANGE before CBN_SELENDOK. The choice
// goes 0, 1, 2, stays at 2, then returns to 1: four key presses, three pairs.
const std::vector<std::string> kRightRightLeft = {
    "WM_COMMAND 1005 CBN_SELCHANGE", "WM_COMMAND 1005 CBN_SELENDOK", "WM_COMMAND 1005 CBN_SELCHANGE",
    "WM_COMMAND 1005 CBN_SELENDOK",  "WM_COMMAND 1005 CBN_SELCHANGE", "WM_COMMAND 1005 CBN_SELENDOK"};

TEST_F(ComboBoxTest, LeftAndRightStepTheChoiceAndStopAtTheEnds) {
    HWND c = combo(CBS_DROPDOWNLIST, {u"None", u"Option: 1", u"Capital: E"}, 1005);
    // Selecting by message notifies nobody, so the sequence below holds only what the keys caused.
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    press(VK_RIGHT);
    press(VK_RIGHT);
    press(VK_RIGHT); // already at the last item: nothing happens
    press(VK_LEFT);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(text(c), u"Option: 1");
    EXPECT_SEQUENCE(recorder, kRightRightLeft);
}

// Two presses of Down yield a single CBN_SELCHANGE: moving the highlight in the open list is
// silent, and the change is reported on acceptance, before the list closes.
const std::vector<std::string> kOpenDownAccept = {"WM_COMMAND 1005 CBN_DROPDOWN", "WM_COMMAND 1005 CBN_SELCHANGE",
                                                  "WM_COMMAND 1005 CBN_SELENDOK", "WM_COMMAND 1005 CBN_CLOSEUP"};
// Cancelling reports no change of selection, even though the highlight had moved.
const std::vector<std::string> kOpenDownCancel = {"WM_COMMAND 1005 CBN_DROPDOWN",
                                                  "WM_COMMAND 1005 CBN_SELENDCANCEL", "WM_COMMAND 1005 CBN_CLOSEUP"};

TEST_F(ComboBoxTest, ActionOpensTheListWhereActionAcceptsAndBackCancels) {
    HWND c = combo(CBS_DROPDOWNLIST, {u"None", u"Option: 1", u"Capital: E"}, 1005);
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    // A dialog asks before it takes Action for its default command: the closed combo claims that key only.
    MSG action{c, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    MSG down{c, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
    EXPECT_EQ(SendMessageW(c, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&action)) & DLGC_WANTMESSAGE,
              DLGC_WANTMESSAGE);
    // Down is left to the dialog: the closed combo asks neither for this message nor for arrow
    // keys in general.
    EXPECT_EQ(SendMessageW(c, WM_GETDLGCODE, VK_DOWN, reinterpret_cast<LPARAM>(&down)) & (DLGC_WANTMESSAGE | DLGC_WANTARROWS), 0);
    // Left and Right step the closed combo's choice, so a property sheet must not take them for its tabs.
    for (UINT vk : {VK_LEFT, VK_RIGHT}) {
        MSG step{c, WM_KEYDOWN, vk, 0, 0, {}};
        EXPECT_EQ(SendMessageW(c, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&step)) & DLGC_WANTMESSAGE,
                  DLGC_WANTMESSAGE);
    }
    press(VK_RETURN);
    EXPECT_EQ(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    // No message is passed this time; being open is enough for the combo to want the keys.
    EXPECT_EQ(SendMessageW(c, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS) << "the open list keeps the keys";
    press(VK_DOWN);
    press(VK_DOWN);
    // The highlight starts at the selected item 0 and goes down twice. CB_GETCURSEL follows only
    // when Action accepts.
    EXPECT_EQ(stateOf(c)["state"]["highlight"], 2);
    press(VK_RETURN);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_SEQUENCE(recorder, kOpenDownAccept);

    recorder.clear();
    press(VK_RETURN);
    // Up moves the highlight from 2 to 1, and Escape discards that, so the selection is still 2.
    press(VK_UP);
    press(VK_ESCAPE);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_SEQUENCE(recorder, kOpenDownCancel);
}

// Typing reports the update before the change. Losing the focus then ends the selection with
// CBN_SELENDCANCEL, ahead of CBN_KILLFOCUS.
const std::vector<std::string> kTypedThenLeft = {"WM_COMMAND 1008 CBN_EDITUPDATE", "WM_COMMAND 1008 CBN_EDITCHANGE",
                                                 "WM_COMMAND 1008 CBN_SELENDCANCEL", "WM_COMMAND 1008 CBN_KILLFOCUS"};

TEST_F(ComboBoxTest, LeavingAComboThatWasTypedIntoEndsTheSelectionSoTheValueIsKept) {
    HWND c = combo(CBS_DROPDOWN, {u"80"});
    type(u"7");
    // Moving the focus to the parent is what makes the combo finish its edit.
    SetFocus(parent);
    EXPECT_SEQUENCE(recorder, kTypedThenLeft);
    EXPECT_EQ(text(c), u"7");
}

TEST_F(ComboBoxTest, ReadersSeeItemsSelectionAndText) {
    HWND c = combo(CBS_DROPDOWNLIST, {u"Never", u"400"});
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    nlohmann::json s = stateOf(c)["state"];
    EXPECT_EQ(s["kind"], "dropdownlist");
    EXPECT_EQ(s["items"], (nlohmann::json{"Never", "400"}));
    EXPECT_EQ(s["selection"], 1);
    EXPECT_EQ(s["text"], "400");
    EXPECT_EQ(s["dropped"], false);
    EXPECT_EQ(s["edit"], nullptr);
    // The open list hangs below the closed field, one row of 14 pixels for each item.
    EXPECT_EQ(s["listRect"][1], 20);
    // Two items of 14 pixels below the field's 20 put the bottom edge at 48.
    EXPECT_EQ(s["listRect"][3], 20 + 2 * 14);
    EXPECT_EQ(s["listShown"][1]["index"], 1);
    // The second row begins one row height down: 20 + 14 = 34.
    EXPECT_EQ(s["listShown"][1]["rect"][1], 34);
}

} // namespace
} // namespace ce::ui::test
