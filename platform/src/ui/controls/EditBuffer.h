#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ce::ui {

// The clipboard as the edit field sees it: plain text in, plain text out.
class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    virtual std::optional<std::u16string> text() = 0;
    virtual bool setText(std::u16string_view text) = 0;
};

// The rules an edit field's styles impose; the field passes its current styles before every change, since a
// program may change them at any time (adding ES_NUMBER to a combo's edit field, for one).
struct EditRules {
    bool multiLine = false;
    bool number = false;   // only digits may be typed or pasted
    bool readOnly = false;
    bool upperCase = false;
    bool lowerCase = false;
    // Without horizontal auto-scroll a single line holds only what fits; nothing = no such bound.
    std::optional<std::size_t> visibleColumns;
    // Without horizontal auto-scroll a multi-line text wraps its words at this many columns; nothing = each
    // line is one row, scrolled sideways.
    std::optional<std::size_t> wrapColumns;
};

// One row of the field as shown: a whole line of the text, or with word wrap a piece of one. The row shows
// the characters [start, end). A row that the wrap cut (`soft`) ends where the next row begins, after the
// blanks that hang at its end; a row that ends its line is followed by the line break or the text's end.
struct EditRow {
    std::size_t start = 0;
    std::size_t end = 0;
    bool soft = false;
    friend bool operator==(const EditRow&, const EditRow&) = default;
};

// The rows of a text: one per line, or with `wrapColumns` each line cut after the last blank that fits
// (a word longer than the row is cut where the row is full), as the device's edit fields wrap words.
std::vector<EditRow> layOutRows(std::u16string_view text, bool multiLine, std::optional<std::size_t> wrapColumns);

enum class EditResult {
    Unchanged, // nothing to do (an empty selection copied, Backspace at the start ...)
    Changed,   // the text changed
    Refused,   // the rules or the limit refused the input; the text is as it was
};

enum class CaretMove { Left, Right, WordLeft, WordRight, Home, End, Up, Down, TextStart, TextEnd };

// The text, selection and caret of an edit field, single- or multi-line, without a window. Lines of a
// multi-line text end with "\r\n", as the field's text reports them; the caret never sits inside that pair.
// The selection runs from the anchor to the caret; either may be the larger. The line calls count rows as
// shown: with word wrap, a line of the text may be several rows. A caret at the end of a soft row shows
// at the start of the next.
class EditBuffer {
public:
    static constexpr std::size_t kDefaultLimit = 30000;

    const std::u16string& text() const { return text_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t caret() const { return caret_; }
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }

    void setRules(const EditRules& rules) {
        if (rules.multiLine != rules_.multiLine || rules.wrapColumns != rules_.wrapColumns) rows_.reset();
        rules_ = rules;
    }
    const EditRules& rules() const { return rules_; }
    std::size_t limit() const { return limit_; }
    // 0 restores the largest limit. A text already longer stays as it is.
    void setLimit(std::size_t limit) { limit_ = limit == 0 ? kDefaultLimit : limit; }

    // Replaces the whole text (WM_SETTEXT): the caret goes to the start and the undo record is dropped.
    void setText(std::u16string text);
    // EM_SETSEL: start −1 removes the selection and leaves the caret; end −1 (or past the text) means the end.
    void setSelection(long start, long end);
    void selectAll() { setSelection(0, -1); }

    EditResult typeChar(char16_t c);
    EditResult newLine();
    EditResult backspace();
    EditResult deleteForward();
    // EM_REPLACESEL and paste: the text replaces the selection; a single line takes the text up to its first
    // line break, and what passes the limit is cut.
    EditResult replaceSelection(std::u16string_view text);
    void moveCaret(CaretMove move, bool extend);

    EditResult copy(TextClipboard& clipboard) const;
    EditResult cut(TextClipboard& clipboard);
    EditResult paste(TextClipboard& clipboard);
    bool canUndo() const { return undo_.has_value(); }
    // Undo swaps the text with the one before the last change, so a second undo redoes it.
    EditResult undo();
    void clearUndo() { undo_.reset(); }
    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    const std::vector<EditRow>& rows() const;
    std::size_t lineCount() const;
    std::size_t lineIndex(std::size_t line) const; // first character of the line, or the text's length
    std::size_t lineFromChar(std::size_t index) const;
    std::size_t lineLength(std::size_t line) const; // without its line break
    std::size_t columnOf(std::size_t index) const { return index - lineIndex(lineFromChar(index)); }

private:
    struct Snapshot {
        std::u16string text;
        std::size_t anchor;
        std::size_t caret;
    };
    enum class Edit { Typing, Other };

    EditResult replace(std::size_t from, std::size_t to, std::u16string_view insert, Edit kind);
    std::u16string filtered(std::u16string_view text) const;
    std::size_t stepLeft(std::size_t i) const;
    std::size_t stepRight(std::size_t i) const;
    std::size_t wordLeft(std::size_t i) const;
    std::size_t wordRight(std::size_t i) const;
    std::size_t verticalMove(std::size_t i, int lines);
    // The column of the last caret place on a row.
    std::size_t lastColumn(std::size_t line) const;
    void place(std::size_t caret, bool extend);

    std::u16string text_;
    // The rows of text_ under rules_, laid out when first asked for after a change: the control asks for
    // them several times for each character typed.
    mutable std::optional<std::vector<EditRow>> rows_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::size_t limit_ = kDefaultLimit;
    EditRules rules_;
    std::optional<Snapshot> undo_;
    bool typingRun_ = false; // the last change was typing that ended at the caret
    bool modified_ = false;
    std::optional<std::size_t> preferredColumn_; // kept across Up/Down moves
};

} // namespace ce::ui
