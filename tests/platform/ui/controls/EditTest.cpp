/*
 * Checks the edit control from outside: simulated keys and window messages go in, and the text,
 * the selection, the WM_COMMAND notices and the state JSON are compared afterwards. Most tests
 * start from field(), which hands back a focused edit with an empty recorder, so a recorded
 * sequence holds only what the test itself caused. Tests that depend on an exact size create their
 * control directly. The pixel figures rest on characters 6 pixels wide and rows 12 pixels high.
 */
#include "tests/platform/ui/controls/ControlFixture.h"

#include <ce/keyboard.h>

namespace ce::ui::test {
namespace {

class EditTest : public ControlTest {
protected:
    // The style argument replaces the default instead of adding to it, so a caller that passes
    // ES_MULTILINE alone also gives up ES_AUTOHSCROLL and gets wrapping.
    HWND field(DWORD style = ES_AUTOHSCROLL, LPCWSTR text = u"") {
        HWND e = create(WC_EDIT, style | WS_BORDER | WS_TABSTOP, 1002, 10, 10, 120, 20, text);
        SetFocus(e);
        // Clearing comes after SetFocus so that nothing recorded during creation or focusing ends
        // up in a test's expected sequence.
        recorder.clear();
        return e;
    }
    // GetWindowTextW returns the length without the terminator, so a text of more than 255
    // characters would come back cut.
    static std::u16string text(HWND e) {
        WCHAR buffer[256];
        int n = GetWindowTextW(e, buffer, 256);
        return std::u16string(buffer, static_cast<std::size_t>(n));
    }
    // Reads both ends through pointers, which gives full 32-bit positions. Equal ends mean there
    // is no selection, only a caret at that position.
    static std::pair<DWORD, DWORD> selection(HWND e) {
        DWORD start = 0, end = 0;
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
};

const std::vector<std::string> kTypingOneCharacter = {"WM_COMMAND 1002 EN_UPDATE", "WM_COMMAND 1002 EN_CHANGE"};

TEST_F(EditTest, TypedCharactersReachTheTextAndEachChangeIsReported) {
    HWND e = field();
    type(u"a");
    EXPECT_SEQUENCE(recorder, kTypingOneCharacter);
    type(u"Bc");
    EXPECT_EQ(text(e), u"aBc");
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{3, 3}));
    press(VK_BACK);
    EXPECT_EQ(text(e), u"aB");
}

TEST_F(EditTest, SelectionAndWordMovesWithShiftAndControl) {
    HWND e = field(ES_AUTOHSCROLL, u"one two three");
    // Puts the caret at a known place, since every later position in this test is counted from
    // here.
    SendMessageW(e, EM_SETSEL, 0, 0);
    // The second argument of press holds Shift and the third holds Control. Control+Right goes to
    // the start of the next word: from 0 past "one " to 4.
    press(VK_RIGHT, false, true);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{4, 4}));
    // With Shift the end at 4 stays anchored and only the other end moves on, to the "t" of
    // "three" at 8.
    press(VK_RIGHT, true, true);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{4, 8}));
    press(VK_END, true);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{4, 13}));
    // Without Shift, Left drops the selection and lands on its start, 4, instead of stepping one
    // character back from 13.
    press(VK_LEFT);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{4, 4}));
    // A start of -1 only removes a selection. None exists here, so the caret must stay at 4 and
    // not jump to 0.
    SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{4, 4}));
    SendMessageW(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{0, 13}));
    // With null pointers the answer is in the return value alone: start in the low word, end in
    // the high word.
    EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(0, 13)));
}

TEST_F(EditTest, ControlCThenControlVCopiesThroughTheDeviceClipboard) {
    HWND e = field(ES_AUTOHSCROLL, u"copy me");
    SendMessageW(e, EM_SETSEL, 0, 4);
    press('C', false, true);
    EXPECT_EQ(device->clipboardText(), u"copy");
    EXPECT_EQ(text(e), u"copy me") << "Control+C types nothing";
    // End drops the selection of "copy" first; pasting with it still selected would replace the
    // word instead of appending to the text.
    press(VK_END);
    press('V', false, true);
    EXPECT_EQ(text(e), u"copy mecopy");
    press('A', false, true);
    press('X', false, true);
    EXPECT_EQ(text(e), u"");
    EXPECT_EQ(device->clipboardText(), u"copy mecopy");
}

TEST_F(EditTest, ControlZUndoesTheLastChange) {
    HWND e = field(ES_AUTOHSCROLL, u"keep");
    press(VK_END);
    // The five characters are typed one by one, yet a single undo below takes them all back, so a
    // run of typing counts as one change.
    type(u" this");
    EXPECT_EQ(text(e), u"keep this");
    press('Z', false, true);
    EXPECT_EQ(text(e), u"keep");
    EXPECT_EQ(SendMessageW(e, EM_CANUNDO, 0, 0), TRUE);
    SendMessageW(e, EM_UNDO, 0, 0);
    EXPECT_EQ(text(e), u"keep this") << "a second undo redoes";
}

// The whole record for typing "x4" and then "5": the refused letter leaves no line, "4" gives the
// update and change pair, and "5" gives only EN_MAXTEXT.
const std::vector<std::string> kNumberFieldRefusals = {"WM_COMMAND 1002 EN_UPDATE", "WM_COMMAND 1002 EN_CHANGE",
                                                       "WM_COMMAND 1002 EN_MAXTEXT"};

TEST_F(EditTest, NumberStyleAddedLaterAndALimitRefuseLettersAndExtraDigits) {
    HWND e = field(ES_AUTOHSCROLL, u"123");
    // The style is set on a window that already exists, so the test passes only if the control
    // honours ES_NUMBER as it stands when a key arrives, not as it was at creation.
    SetWindowLongW(e, GWL_STYLE, GetWindowLongW(e, GWL_STYLE) | static_cast<LONG>(ES_NUMBER));
    SendMessageW(e, EM_LIMITTEXT, 4, 0);
    press(VK_END);
    // The limit of 4 counts the three digits already there, so "4" is the last character that
    // fits.
    type(u"x4");
    type(u"5");
    EXPECT_EQ(text(e), u"1234");
    EXPECT_SEQUENCE(recorder, kNumberFieldRefusals);
}

TEST_F(EditTest, TheCaretFollowsTheTextAndGetCaretPosReportsIt) {
    HWND e = field(ES_AUTOHSCROLL, u"");
    POINT p{};
    ASSERT_TRUE(GetCaretPos(&p));
    POINT start = p;
    EXPECT_NE(start.x, 0) << "an empty field's caret is not at its origin";
    type(u"ab");
    ASSERT_TRUE(GetCaretPos(&p));
    // Two characters of 6 pixels each move the caret by 12.
    EXPECT_EQ(p.x, start.x + 12);
    EXPECT_EQ(stateOf(e)["state"]["caretPos"], (nlohmann::json{p.x, p.y}));
    SetFocus(parent);
    EXPECT_FALSE(GetCaretPos(&p)) << "the caret goes with the focus";
}

TEST_F(EditTest, MultiLineFieldTakesEnterAndMovesBetweenLines) {
    HWND e = field(ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL);
    type(u"ab");
    press(VK_RETURN);
    type(u"c");
    // A line break takes two positions, so "c" is at 4 and the caret after it at 5, which is
    // column 1 of the second line. Up keeps that column and lands on position 1.
    EXPECT_EQ(text(e), u"ab\r\nc");
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 2);
    press(VK_UP);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{1, 1}));
    EXPECT_EQ(SendMessageW(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
    HWND single = create(WC_EDIT, ES_AUTOHSCROLL, 1003);
    EXPECT_EQ(SendMessageW(single, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0)
        << "a single line leaves Up and Down to the dialog";
    for (UINT vk : {VK_LEFT, VK_RIGHT}) {
        // A dialog manager passes the pending key message in lParam, which lets the control claim
        // single keys without asking for all arrows. The query above has no message and so shows
        // only the general answer.
        MSG caretKey{single, WM_KEYDOWN, vk, 0, 0, {}};
        EXPECT_EQ(SendMessageW(single, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&caretKey)) & DLGC_WANTMESSAGE,
                  DLGC_WANTMESSAGE)
            << "but keeps Left and Right for its caret";
    }
}

TEST_F(EditTest, WithoutAutoScrollALineHoldsOnlyWhatFitsAndWithItTheTextScrolls) {
    // 50 pixels less the margins hold 7 characters of 6 pixels.
    HWND fixed = create(WC_EDIT, WS_BORDER, 1002, 0, 0, 50, 20);
    SetFocus(fixed);
    type(u"abcdefghij");
    EXPECT_EQ(text(fixed), u"abcdefg");
    HWND scrolling = create(WC_EDIT, WS_BORDER | ES_AUTOHSCROLL, 1003, 0, 30, 50, 20);
    SetFocus(scrolling);
    type(u"abcdefghij");
    EXPECT_EQ(text(scrolling), u"abcdefghij");
    // Ten characters in a view of seven: 10 - 7 = 3 columns have to scroll out on the left for the
    // caret at the end to show.
    EXPECT_EQ(stateOf(scrolling)["state"]["scrollColumn"], 3) << "the caret stays in view";
    press(VK_HOME);
    EXPECT_EQ(stateOf(scrolling)["state"]["scrollColumn"], 0);
}

TEST_F(EditTest, AMultiLineFieldWrapsWordsUnlessItScrollsSideways) {
    // 120 pixels less the margins hold 19 characters of 6 pixels; 20 pixels hold one row.
    HWND wrapping = field(ES_MULTILINE | ES_WANTRETURN);
    type(u"one two three four five");
    EXPECT_EQ(stateOf(wrapping)["state"]["firstLine"], 1) << "the caret's row scrolled into view";
    // The first field shows a single row, which proves the scrolling. A taller one takes its place
    // so that both rows can be read without any scrolled away.
    DestroyWindow(wrapping);
    wrapping = create(WC_EDIT, ES_MULTILINE | ES_WANTRETURN | WS_BORDER, 1002, 10, 10, 120, 40);
    SetFocus(wrapping);
    type(u"one two three four five");
    EXPECT_EQ(SendMessageW(wrapping, EM_GETLINECOUNT, 0, 0), 2);
    // "one two three four " with its trailing space is exactly 19 characters, so the row is full
    // and the next one starts at position 19.
    EXPECT_EQ(SendMessageW(wrapping, EM_LINEINDEX, 1, 0), 19) << "five goes down";
    nlohmann::json s = stateOf(wrapping)["state"];
    EXPECT_TRUE(s["wordWrap"].get<bool>());
    EXPECT_EQ(s["lines"], nlohmann::json::parse(R"([{"start": 0, "end": 19, "text": "one two three four "},
                                                    {"start": 19, "end": 23, "text": "five"}])"));
    EXPECT_EQ(s["scrollColumn"], 0);
    EXPECT_EQ(s["caretLine"], 1);
    EXPECT_EQ(s["caretColumn"], 4);
    // Column 4 lies 4 * 6 pixels right of a margin of 2, and the second row lies 12 pixels below a
    // top margin of 1.
    EXPECT_EQ(s["caretPos"], (nlohmann::json{2 + 4 * 6, 1 + 12}));
    press(VK_UP);
    EXPECT_EQ(selection(wrapping), (std::pair<DWORD, DWORD>{4, 4}));
    EXPECT_EQ(text(wrapping), u"one two three four five") << "the wrap adds nothing to the text";

    // ES_AUTOHSCROLL turns wrapping off even in a multi-line field, so the same 23 characters stay
    // on one line.
    HWND scrolling = create(WC_EDIT, ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_BORDER, 1003, 10, 40, 120, 40);
    SetFocus(scrolling);
    type(u"one two three four five");
    EXPECT_EQ(SendMessageW(scrolling, EM_GETLINECOUNT, 0, 0), 1);
    s = stateOf(scrolling)["state"];
    EXPECT_FALSE(s["wordWrap"].get<bool>());
    EXPECT_EQ(s["lines"].size(), 1u);
    EXPECT_EQ(s["scrollColumn"], 23 - 19) << "one line, scrolled to keep the caret in view";
}

TEST_F(EditTest, AScrollBarTakesItsWidthFromTheRowsAndItsThumbFollowsTheRowsShown) {
    // 120 pixels less the bar's 9 and the margins hold 17 characters; 40 pixels hold three rows.
    HWND e = create(WC_EDIT, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 1002, 10, 10, 120, 40);
    SetFocus(e);
    type(u"abcdefghijklmnopqrstuvwxyz");
    // The 26 letters wrap into rows of 17 and 9, and each pass adds one more row: 2 + 5 = 7 rows,
    // with the caret on the last. Three fit, so the first one shown is 7 - 3 = 4.
    for (char16_t c : std::u16string_view(u"bcdef")) {
        press(VK_RETURN);
        type(std::u16string(1, c));
    }
    nlohmann::json s = stateOf(e)["state"];
    EXPECT_EQ(s["visibleColumns"], 17);
    EXPECT_EQ(s["lines"][0]["text"], "abcdefghijklmnopq") << "a word wider than the rows is cut at the bar";
    ASSERT_EQ(s["lines"].size(), 7u);
    EXPECT_EQ(s["firstLine"], 4);
    EXPECT_EQ(s["scrollBar"]["rect"], (nlohmann::json{111, 0, 120, 40}));
    // In whole pixels the thumb starts at 160 / 7 = 22 and is 120 / 7 = 17 high, so it ends at 39.
    EXPECT_EQ(s["scrollBar"]["thumb"], (nlohmann::json{111, 40 * 4 / 7, 120, 40 * 4 / 7 + 40 * 3 / 7}))
        << "three rows of seven, from the fifth";
    // Four steps up take the caret from row 6 to row 2, above the first row shown, so the view
    // follows and starts at row 2.
    press(VK_UP);
    press(VK_UP);
    press(VK_UP);
    press(VK_UP);
    EXPECT_EQ(stateOf(e)["state"]["scrollBar"]["thumb"][1], 40 * 2 / 7);
    SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"short"));
    EXPECT_EQ(stateOf(e)["state"]["scrollBar"], nlohmann::json::parse(R"({"rect": [111, 0, 120, 40]})"))
        << "every row in view: nothing to scroll, no thumb";
    EXPECT_FALSE(stateOf(field(ES_MULTILINE))["state"].contains("scrollBar")) << "no WS_VSCROLL, no bar";
}

TEST_F(EditTest, ReadersSeeTextAndSelectionWithoutSendingMessages) {
    HWND e = field(ES_AUTOHSCROLL | ES_NOHIDESEL, u"hello");
    SendMessageW(e, EM_SETSEL, 1, 3);
    nlohmann::json s = stateOf(e);
    EXPECT_EQ(s["title"], "hello");
    EXPECT_EQ(s["state"]["text"], "hello");
    EXPECT_EQ(s["state"]["selStart"], 1);
    EXPECT_EQ(s["state"]["selEnd"], 3);
    EXPECT_EQ(s["state"]["showSelection"], true);
    HWND secret = create(WC_EDIT, ES_PASSWORD, 1004, 0, 0, 100, 20, u"pin");
    EXPECT_EQ(stateOf(secret)["state"]["text"], "***");
    EXPECT_EQ(stateOf(secret)["title"], "***");
    // Everything is selected first, so an empty clipboard afterwards shows that WM_COPY was
    // refused and not that there was nothing to copy.
    SendMessageW(secret, EM_SETSEL, 0, -1);
    SendMessageW(secret, WM_COPY, 0, 0);
    EXPECT_EQ(device->clipboardText(), u"") << "a password never reaches the clipboard";
}

} // namespace
} // namespace ce::ui::test
