/*
 * Tests the text model behind an edit control without any window: typing, selection, caret moves,
 * clipboard, undo, limits and word wrap. Most tests drive an EditBuffer with short scripts that
 * play() turns into calls, then compare text, anchor and caret, or the result of the last step. A
 * buffer keeps its state from one script to the next, so later steps in a test build on earlier
 * ones. Row layout is checked first on its own through layOutRows(), then through the buffer's
 * line queries and caret moves. Positions count UTF-16 units, so a line break takes two.
 */
#include "ui/controls/EditBuffer.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using ce::ui::CaretMove;
using ce::ui::EditBuffer;
using ce::ui::EditResult;
using ce::ui::EditRules;

// A clipboard held in memory. Tests fill held to prepare a paste and read it to see what a copy
// left; nullopt means nothing was ever put there.
class MemoryClipboard : public ce::ui::TextClipboard {
public:
    std::optional<std::u16string> held;
    std::optional<std::u16string> text() override { return held; }
    bool setText(std::u16string_view text) override {
        held = std::u16string(text);
        return true;
    }
};

// Plays a script of space-separated steps: "type:text" types each character, "sel:a,b" is EM_SETSEL,
// a move ("left", "wordright", "home" ...) may carry "shift+"; "bs", "del", "enter", "copy", "cut", "paste",
// "undo", "all". Answers the result of the last step.
EditResult play(EditBuffer& b, MemoryClipboard& clip, const std::string& script) {
    static const std::map<std::string, CaretMove> moves{
        {"left", CaretMove::Left},         {"right", CaretMove::Right}, {"wordleft", CaretMove::WordLeft},
        {"wordright", CaretMove::WordRight}, {"home", CaretMove::Home}, {"end", CaretMove::End},
        {"up", CaretMove::Up},             {"down", CaretMove::Down},   {"start", CaretMove::TextStart},
        {"finish", CaretMove::TextEnd}};
    std::istringstream in(script);
    std::string step;
    // Only steps that edit or use the clipboard set this. A script made of moves and selections
    // answers Unchanged, and "all type:x" answers for the typing.
    EditResult last = EditResult::Unchanged;
    while (in >> step) {
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        bool shift = step.rfind("shift+", 0) == 0;
        std::string name = shift ? step.substr(6) : step;
        if (name.rfind("type:", 0) == 0) {
            // Steps are split at blanks, so a typed space has to be written as '_'. Each character
            // is a call of its own, and only the last one's result is kept: a refusal in the
            // middle of a run does not show.
            for (char c : name.substr(5)) last = b.typeChar(c == '_' ? u' ' : static_cast<char16_t>(c));
        } else if (name.rfind("sel:", 0) == 0) {
            auto comma = name.find(',');
            // For "sel:1,-1" the comma is at index 5: one character from index 4 gives the start
            // 1, and the rest gives the end -1.
            b.setSelection(std::stol(name.substr(4, comma - 4)), std::stol(name.substr(comma + 1)));
        } else if (auto m = moves.find(name); m != moves.end()) {
            // Moves are the only steps that look at shift, which extends the selection instead of
            // dropping it.
            b.moveCaret(m->second, shift);
        } else if (name == "bs") last = b.backspace();
        else if (name == "del") last = b.deleteForward();
        else if (name == "enter") last = b.newLine();
        else if (name == "copy") last = b.copy(clip);
        else if (name == "cut") last = b.cut(clip);
        else if (name == "paste") last = b.paste(clip);
        else if (name == "undo") last = b.undo();
        else if (name == "all") b.selectAll();
        else ADD_FAILURE() << "unknown step " << step;
    }
    return last;
}

// One row of the script table: the starting text and rules, the script, and the state expected at
// the end.
struct Case {
    const char* name;
    bool multiLine;
    const char16_t* initial;
    const char* script;
    const char16_t* text;
    // The anchor is the end of the selection that stays put and the caret the end that moves; they
    // are equal when nothing is selected. Shift+left twice from the end of "abcd" leaves the
    // anchor at 4 and the caret at 2.
    std::size_t anchor;
    std::size_t caret;
};

// '_' in a typed text stands for a space.
const Case kEditCases[] = {
    {"typing inserts at the caret", false, u"", "type:abc left type:X", u"abXc", 3, 3},
    {"typing replaces the selection", false, u"hello world", "sel:0,5 type:HI", u"HI world", 2, 2},
    {"EM_SETSEL -1 end selects to the end", false, u"hello", "sel:1,-1", u"hello", 1, 5},
    {"EM_SETSEL start -1 drops the selection", false, u"hello", "sel:1,3 sel:-1,0", u"hello", 3, 3},
    {"EM_SETSEL past the text clamps", false, u"abc", "sel:7,9", u"abc", 3, 3},
    {"shift+left extends from the caret", false, u"abcd", "finish shift+left shift+left", u"abcd", 4, 2},
    {"left collapses a selection to its start", false, u"abcd", "sel:1,3 left", u"abcd", 1, 1},
    {"right collapses a selection to its end", false, u"abcd", "sel:1,3 right", u"abcd", 3, 3},
    {"control+right stops at word starts", false, u"one two  three", "wordright wordright", u"one two  three", 9, 9},
    {"control+left stops at word starts", false, u"one two  three", "finish wordleft wordleft", u"one two  three", 4, 4},
    {"shift+control+right selects words", false, u"one two three", "shift+wordright shift+wordright", u"one two three",
     0, 8},
    {"home and end of a single line", false, u"abc", "sel:1,1 end shift+home", u"abc", 3, 0},
    {"backspace removes the character before the caret", false, u"abc", "finish bs", u"ab", 2, 2},
    {"backspace at the start changes nothing", false, u"abc", "bs", u"abc", 0, 0},
    {"delete removes the selection", false, u"abcdef", "sel:1,4 del", u"aef", 1, 1},
    {"select all then type replaces everything", false, u"abc", "all type:z", u"z", 1, 1},
    {"enter in a single line is refused", false, u"ab", "finish enter", u"ab", 2, 2},
    {"enter in a multi-line text breaks the line", true, u"ab", "sel:1,1 enter", u"a\r\nb", 3, 3},
    {"left steps over a line break whole", true, u"a\r\nb", "sel:3,3 left", u"a\r\nb", 1, 1},
    {"backspace removes a line break whole", true, u"a\r\nb", "sel:3,3 bs", u"ab", 1, 1},
    {"EM_SETSEL never splits a line break", true, u"a\r\nb", "sel:2,2", u"a\r\nb", 1, 1},
    {"down keeps the column", true, u"abcd\r\nxy\r\nlonger", "sel:3,3 down down", u"abcd\r\nxy\r\nlonger", 13, 13},
    {"up on the first line stays", true, u"abc\r\ndef", "sel:2,2 up", u"abc\r\ndef", 2, 2},
    {"home and end of a middle line", true, u"ab\r\ncde\r\nf", "sel:5,5 home shift+end", u"ab\r\ncde\r\nf", 4, 7},
    {"copy then paste duplicates the selection", false, u"abc", "sel:0,2 copy finish paste", u"abcab", 5, 5},
    {"cut removes and paste puts back", false, u"abcdef", "sel:2,4 cut start paste", u"cdabef", 2, 2},
    {"undo restores the text and selection before the change", false, u"abc", "sel:0,3 type:x undo", u"abc", 0, 3},
    {"undo of a typed run takes the whole run", false, u"", "type:hello undo", u"", 0, 0},
    {"a second undo redoes", false, u"", "type:hi undo undo", u"hi", 2, 2},
    {"a move ends the typed run", false, u"", "type:ab left right type:cd undo", u"ab", 2, 2},
};

// Each script starts with the caret at 0. In "down keeps the column" the lines begin at 0, 6 and
// 10: column 3 of the first line is clipped to the end of "xy" at 8, yet the next move returns to
// column 3, at 13.
TEST(EditBuffer, ScriptsLeaveTheTextSelectionAndCaretExpected) {
    for (const Case& c : kEditCases) {
        SCOPED_TRACE(c.name);
        // A new buffer and clipboard for each row, so no undo step or copied text leaks into the
        // next case.
        EditBuffer b;
        EditRules rules;
        rules.multiLine = c.multiLine;
        b.setRules(rules);
        b.setText(c.initial);
        MemoryClipboard clip;
        // The result is not looked at here; refusals show as text and caret left as they were.
        play(b, clip, c.script);
        EXPECT_EQ(b.text(), std::u16string(c.text));
        EXPECT_EQ(b.anchor(), c.anchor);
        EXPECT_EQ(b.caret(), c.caret);
    }
}

TEST(EditBuffer, NumberFieldWithLimitRefusesALetterAndAFifthDigit) {
    EditBuffer b;
    EditRules rules;
    rules.number = true;
    b.setRules(rules);
    b.setLimit(4);
    MemoryClipboard clip;
    EXPECT_EQ(play(b, clip, "type:12"), EditResult::Changed);
    // There is still room for two characters here, so it is the number rule that refuses the
    // letter.
    EXPECT_EQ(play(b, clip, "type:a"), EditResult::Refused);
    EXPECT_EQ(play(b, clip, "type:34"), EditResult::Changed);
    // A digit is allowed by the rule, but the four places are taken.
    EXPECT_EQ(play(b, clip, "type:5"), EditResult::Refused);
    EXPECT_EQ(b.text(), u"1234");
    // A full field still takes a digit that replaces a selected one.
    EXPECT_EQ(play(b, clip, "sel:0,1 type:9"), EditResult::Changed);
    // The selected 1 gives up its place first, so the length stays at 4.
    EXPECT_EQ(b.text(), u"9234");
    // Pasting letters into it is refused and loses nothing.
    clip.held = u"x1";
    // With everything selected there is room enough; the letter is what refuses the paste. The
    // digit after it is not taken either, and the selected text is not deleted beforehand.
    EXPECT_EQ(play(b, clip, "all paste"), EditResult::Refused);
    EXPECT_EQ(b.text(), u"9234");
}

// The first buffer keeps its default rules, a single line without a limit in the way, so the paste
// ends before the line break.
TEST(EditBuffer, PasteIsCutToTheLimitAndToTheFirstLineOfASingleLine) {
    EditBuffer b;
    MemoryClipboard clip;
    clip.held = u"first\r\nsecond";
    play(b, clip, "paste");
    EXPECT_EQ(b.text(), u"first");

    EditBuffer limited;
    limited.setLimit(3);
    clip.held = u"abcdef";
    // A paste that is shortened to fit still counts as a change.
    EXPECT_EQ(play(limited, clip, "paste"), EditResult::Changed);
    EXPECT_EQ(limited.text(), u"abc");
    // The caret stands after "abc" with nothing selected, so not even one character fits.
    EXPECT_EQ(play(limited, clip, "paste"), EditResult::Refused);
}

TEST(EditBuffer, ReadOnlyRefusesChangesButCopies) {
    EditBuffer b;
    // The text is set before the rule, while the buffer is still writable.
    b.setText(u"keep");
    EditRules rules;
    rules.readOnly = true;
    b.setRules(rules);
    MemoryClipboard clip;
    EXPECT_EQ(play(b, clip, "all type:x"), EditResult::Refused);
    // The selection made by "all" outlives both refused steps, so the copy below still takes the
    // whole text.
    EXPECT_EQ(play(b, clip, "cut"), EditResult::Refused);
    play(b, clip, "copy");
    EXPECT_EQ(b.text(), u"keep");
    EXPECT_EQ(clip.held, std::u16string(u"keep"));
}

// The lines begin at 0, 4 and 6: "ab" and its break fill 0 to 3, and the empty line is only its
// break, at 4 and 5.
TEST(EditBuffer, LinesOfAMultiLineText) {
    EditBuffer b;
    EditRules rules;
    rules.multiLine = true;
    b.setRules(rules);
    b.setText(u"ab\r\n\r\ncdef");
    EXPECT_EQ(b.lineCount(), 3u);
    EXPECT_EQ(b.lineIndex(1), 4u);
    EXPECT_EQ(b.lineIndex(2), 6u);
    // lineLength takes a line number and leaves the line break out of the count.
    EXPECT_EQ(b.lineLength(1), 0u);
    EXPECT_EQ(b.lineLength(2), 4u);
    // Position 3 is inside the first break and still belongs to the line that the break ends.
    EXPECT_EQ(b.lineFromChar(3), 0u);
    EXPECT_EQ(b.lineFromChar(4), 1u);
    EXPECT_EQ(b.lineFromChar(9), 2u);
}

} // namespace

namespace {

using ce::ui::EditRow;

// Cuts the text at the rows' bounds, end exclusive. Blanks that hang past the edge are part of
// their row; line breaks belong to none.
std::vector<std::u16string> rowTexts(std::u16string_view text, std::optional<std::size_t> wrap) {
    std::vector<std::u16string> out;
    for (const EditRow& row : ce::ui::layOutRows(text, true, wrap))
        out.emplace_back(text.substr(row.start, row.end - row.start));
    return out;
}

// At 8 columns "hello " and "world" would need 11, so the row is cut after the blank. At 5 columns
// "hello" fills the row exactly and its blank hangs over the edge instead of starting the next
// one. A word with no blank to cut at, such as "abcdefgh" at 3, is split where the row is full.
TEST(EditBuffer, WordWrapCutsAfterTheLastBlankThatFits) {
    struct WrapCase {
        const char* name;
        std::u16string_view text;
        // 0 stands for no wrapping and is turned into nullopt before the call.
        std::size_t columns;
        std::vector<std::u16string> rows;
    };
    const WrapCase cases[] = {
        {"a line that fits is one row", u"hello world", 11, {u"hello world"}},
        {"the word that does not fit goes down", u"hello world", 8, {u"hello ", u"world"}},
        {"a blank just past the edge hangs", u"hello world", 5, {u"hello ", u"world"}},
        {"blanks at the cut all hang", u"ab   cd", 3, {u"ab   ", u"cd"}},
        {"a word wider than the row is cut where it is full", u"abcdefgh ij", 3, {u"abc", u"def", u"gh ", u"ij"}},
        {"each line wraps on its own; an empty line is a row", u"aa bb\r\n\r\ncc", 3,
         {u"aa ", u"bb", u"", u"cc"}},
        {"a text ending in a line break ends with an empty row", u"ab\r\n", 3, {u"ab", u""}},
        {"without wrap each line is one row", u"hello world\r\nx", 0, {u"hello world", u"x"}},
    };
    for (const WrapCase& c : cases) {
        const std::optional<std::size_t> wrap = c.columns ? std::optional(c.columns) : std::nullopt;
        EXPECT_EQ(rowTexts(c.text, wrap), c.rows) << c.name;
    }
    const auto rows = ce::ui::layOutRows(u"hello world\r\nx", true, 8);
    // The flag is true for a row that the wrap cut and whose line goes on below. The gap from 11
    // to 13 is the line break.
    EXPECT_EQ(rows, (std::vector<EditRow>{{0, 6, true}, {6, 11, false}, {13, 14, false}}));
}

// Rules of a multi-line edit that wraps its words at `columns`.
EditRules wrappingAt(std::size_t columns) {
    EditRules rules;
    rules.multiLine = true;
    rules.wrapColumns = columns;
    return rules;
}

// The rows cover 0 to 6, 6 to 12 and 12 to 17, and the caret ends at 17, column 5. Going up keeps
// that column: 6 + 5 = 11, then 0 + 5 = 5. Going down retraces the same positions.
TEST(EditBuffer, WrappedRowsAreTheLinesThatTheCaretMovesBetween) {
    EditBuffer b;
    MemoryClipboard clip;
    b.setRules(wrappingAt(8));
    play(b, clip, "type:hello_world_again");
    ASSERT_EQ(b.text(), u"hello world again");
    EXPECT_EQ(b.lineCount(), 3u) << "hello / world / again";
    EXPECT_EQ(b.lineFromChar(b.caret()), 2u);
    EXPECT_EQ(b.columnOf(b.caret()), 5u);
    play(b, clip, "up");
    EXPECT_EQ(b.caret(), 11u) << "the end of world, column 5";
    play(b, clip, "up");
    EXPECT_EQ(b.caret(), 5u) << "hello's end, before its hanging blank";
    play(b, clip, "end");
    EXPECT_EQ(b.caret(), 5u) << "End stays on the row";
    play(b, clip, "down down");
    EXPECT_EQ(b.caret(), 17u) << "the column kept across the moves";
    play(b, clip, "home");
    EXPECT_EQ(b.caret(), 12u);
    // Position 6 is the end of the first row and the start of the second. The buffer settles on
    // the second, which is why End above stops at 5 and not at 6.
    EXPECT_EQ(b.lineFromChar(6), 1u) << "the end of a cut row shows at the start of the next";
    EXPECT_EQ(b.lineIndex(1), 6u);
    // The hanging blank counts towards the row's length, so "hello " gives 6.
    EXPECT_EQ(b.lineLength(0), 6u);
}

// The rows are kept between changes: each change of the text, and each change of the rules that lays the
// text out anew, is seen at the next question.
TEST(EditBuffer, TheRowsFollowEveryChangeOfTheTextAndOfTheWrap) {
    EditBuffer b;
    MemoryClipboard clip;
    EditRules rules = wrappingAt(8);
    b.setRules(rules);
    play(b, clip, "type:hello_world");
    EXPECT_EQ(b.lineCount(), 2u) << "typed";
    play(b, clip, "enter type:x");
    // The rows are "hello ", "world" and "x".
    EXPECT_EQ(b.lineCount(), 3u) << "a line break and a character";
    // No move came between the scripts, so the text, the line break and the x form one run, and a
    // single undo empties the buffer.
    play(b, clip, "undo");
    ASSERT_EQ(b.text(), u"") << "the typing undone as one run";
    // Even an empty text has one row.
    EXPECT_EQ(b.lineCount(), 1u) << "undone";
    play(b, clip, "type:hello_world");
    rules.wrapColumns = 20;
    // The changed rules reach the buffer only through setRules; the 11 characters then fit into 20
    // columns.
    b.setRules(rules);
    EXPECT_EQ(b.lineCount(), 1u) << "wider";
    rules.readOnly = true;
    b.setRules(rules);
    EXPECT_EQ(b.lineCount(), 1u) << "a rule that does not lay out";
    rules.multiLine = false;
    b.setRules(rules);
    // setText works although readOnly is still on: that rule holds back the user's edits, not the
    // program's.
    b.setText(u"a\r\nb");
    EXPECT_EQ(b.lineCount(), 1u) << "a single line is one row";
    rules.multiLine = true;
    b.setRules(rules);
    // The line break was kept in the text while it showed as a single row, so changing the rule
    // alone brings the second line back.
    EXPECT_EQ(b.lineCount(), 2u) << "multi-line again";
    EXPECT_EQ(b.lineIndex(1), 3u);
}

} // namespace
