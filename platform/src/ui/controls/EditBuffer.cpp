/*
 * Holds an edit field's text, selection and one undo step, apart from any window. Typing, deleting
 * and pasting all end in replace, which applies the read-only rule and the length limits, records
 * the undo state and moves the caret. Edits insert a line break as "\r\n", and the caret steps
 * over the pair as one. Rows are laid out from the text when first asked for and kept in rows_, so
 * whatever changes text_ has to reset them.
 */
#include "ui/controls/EditBuffer.h"

namespace ce::ui {
namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == kCR || c == kLF; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

} // namespace

// Takes the text as given, without filtered or the length limit, and forgets undo and selection.
void EditBuffer::setText(std::u16string text) {
    text_ = std::move(text);
    rows_.reset();
    anchor_ = caret_ = 0;
    undo_.reset();
    typingRun_ = false;
    modified_ = false;
    preferredColumn_.reset();
}

// A negative start drops the selection at the caret; a negative end means the end of the text, so
// 0 and -1 select everything. In "ab\r\ncd" position 3, inside the break, becomes 2.
void EditBuffer::setSelection(long start, long end) {
    typingRun_ = false;
    preferredColumn_.reset();
    if (start < 0) {
        anchor_ = caret_;
        return;
    }
    auto clamp = [&](long v) {
        std::size_t i = v < 0 ? text_.size() : std::min<std::size_t>(static_cast<std::size_t>(v), text_.size());
        // Never split a line break.
        if (i > 0 && i < text_.size() && text_[i - 1] == kCR && text_[i] == kLF) --i;
        return i;
    };
    anchor_ = clamp(start);
    caret_ = clamp(end);
}

// Runs before replace, so that the limit there counts the units really inserted: a lone "\n" grows
// to two. A single-line field keeps only what comes before the first break.
std::u16string EditBuffer::filtered(std::u16string_view text) const {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == kCR || c == kLF) {
            if (!rules_.multiLine) break;
            // Any of "\r\n", "\n" or a lone "\r" becomes one "\r\n".
            if (c == kCR && i + 1 < text.size() && text[i + 1] == kLF) ++i;
            out += u"\r\n";
            continue;
        }
        if (rules_.upperCase) c = upper(c);
        if (rules_.lowerCase) c = lower(c);
        out += c;
    }
    return out;
}

EditResult EditBuffer::replace(std::size_t from, std::size_t to, std::u16string_view insert, Edit kind) {
    if (rules_.readOnly) return EditResult::Refused;
    // Counts the room left once the replaced range is gone: with a limit of 10 and 3 of 8 units
    // selected, 5 stay and 5 may come in. Comparing first keeps the unsigned subtraction from
    // wrapping when the text is already over the limit.
    std::size_t room = limit_ > text_.size() - (to - from) ? limit_ - (text_.size() - (to - from)) : 0;
    if (rules_.visibleColumns && !rules_.multiLine) {
        std::size_t fit = *rules_.visibleColumns;
        std::size_t kept = text_.size() - (to - from);
        room = std::min(room, fit > kept ? fit - kept : 0);
    }
    std::u16string_view piece = insert.substr(0, std::min(insert.size(), room));
    // A cut between "\r" and "\n" would leave half a line break behind.
    if (!piece.empty() && piece.size() < insert.size() && piece.back() == kCR) piece.remove_suffix(1);
    // Nothing has been removed yet, so a refused insert leaves the text and selection as they
    // were.
    if (piece.empty() && !insert.empty()) return EditResult::Refused;
    if (piece.empty() && from == to) return EditResult::Unchanged;

    // Typing in one go shares one snapshot: a character typed at the caret where the last one
    // ended keeps the old undo state. Typing over a selection takes a new one, so undo brings the
    // replaced text back.
    bool continuesRun = kind == Edit::Typing && typingRun_ && from == to && from == caret_;
    if (!continuesRun) undo_ = Snapshot{text_, anchor_, caret_};
    text_.replace(from, to - from, piece);
    rows_.reset();
    anchor_ = caret_ = from + piece.size();
    typingRun_ = kind == Edit::Typing;
    modified_ = true;
    preferredColumn_.reset();
    return EditResult::Changed;
}

// The digit rule comes first, so a number field refuses a line break as well. In other fields
// control characters except Tab and the breaks are passed over without a refusal.
EditResult EditBuffer::typeChar(char16_t c) {
    if (rules_.number && !isDigit(c)) return EditResult::Refused;
    if (c == kCR || c == kLF) return newLine();
    if (c < u' ' && c != u'\t') return EditResult::Unchanged;
    std::u16string one = filtered(std::u16string_view(&c, 1));
    return replace(selectionStart(), selectionEnd(), one, Edit::Typing);
}

EditResult EditBuffer::newLine() {
    if (!rules_.multiLine) return EditResult::Refused;
    return replace(selectionStart(), selectionEnd(), u"\r\n", Edit::Typing);
}

EditResult EditBuffer::backspace() {
    if (hasSelection()) return replace(selectionStart(), selectionEnd(), {}, Edit::Other);
    if (caret_ == 0) return EditResult::Unchanged;
    return replace(stepLeft(caret_), caret_, {}, Edit::Other);
}

EditResult EditBuffer::deleteForward() {
    if (hasSelection()) return replace(selectionStart(), selectionEnd(), {}, Edit::Other);
    if (caret_ == text_.size()) return EditResult::Unchanged;
    return replace(caret_, stepRight(caret_), {}, Edit::Other);
}

// All or nothing for a number field: one other character refuses the whole text. A single-line
// field checks only the part before the first break, so "12\nab" puts in "12".
EditResult EditBuffer::replaceSelection(std::u16string_view text) {
    std::u16string clean = filtered(text);
    if (rules_.number)
        for (char16_t c : clean)
            if (!isDigit(c)) return EditResult::Refused;
    return replace(selectionStart(), selectionEnd(), clean, Edit::Other);
}

EditResult EditBuffer::copy(TextClipboard& clipboard) const {
    if (!hasSelection()) return EditResult::Unchanged;
    return clipboard.setText(std::u16string_view(text_).substr(selectionStart(), selectionEnd() - selectionStart()))
               ? EditResult::Unchanged
               : EditResult::Refused;
}

EditResult EditBuffer::cut(TextClipboard& clipboard) {
    if (!hasSelection()) return EditResult::Unchanged;
    // Both checks come before the deletion: a read-only field leaves the clipboard alone, and text
    // the clipboard did not take stays in the field.
    if (rules_.readOnly) return EditResult::Refused;
    if (copy(clipboard) == EditResult::Refused) return EditResult::Refused;
    return replace(selectionStart(), selectionEnd(), {}, Edit::Other);
}

EditResult EditBuffer::paste(TextClipboard& clipboard) {
    std::optional<std::u16string> text = clipboard.text();
    if (!text || text->empty()) return EditResult::Unchanged;
    return replaceSelection(*text);
}

EditResult EditBuffer::undo() {
    if (!undo_ || rules_.readOnly) return EditResult::Unchanged;
    Snapshot current{text_, anchor_, caret_};
    text_ = std::move(undo_->text);
    rows_.reset();
    anchor_ = undo_->anchor;
    caret_ = undo_->caret;
    // The state just left becomes the undo state, so a second undo brings the edit back.
    undo_ = std::move(current);
    typingRun_ = false;
    modified_ = true;
    preferredColumn_.reset();
    return EditResult::Changed;
}

std::size_t EditBuffer::stepLeft(std::size_t i) const {
    if (i == 0) return 0;
    if (i >= 2 && text_[i - 1] == kLF && text_[i - 2] == kCR) return i - 2;
    return i - 1;
}

std::size_t EditBuffer::stepRight(std::size_t i) const {
    if (i >= text_.size()) return text_.size();
    if (text_[i] == kCR && i + 1 < text_.size() && text_[i + 1] == kLF) return i + 2;
    return i + 1;
}

// A word is a run of characters other than blanks; a move stops at the start of a word.
std::size_t EditBuffer::wordLeft(std::size_t i) const {
    while (i > 0 && isBlank(text_[i - 1])) --i;
    while (i > 0 && !isBlank(text_[i - 1])) --i;
    return i;
}

std::size_t EditBuffer::wordRight(std::size_t i) const {
    std::size_t n = text_.size();
    while (i < n && !isBlank(text_[i])) ++i;
    while (i < n && isBlank(text_[i])) ++i;
    return i;
}

// Keeps the column the caret set out from: from column 10 through a row of 3 units the caret goes
// to column 3 and then back to 10 on a longer row. Past the first or last row the caret stays.
std::size_t EditBuffer::verticalMove(std::size_t i, int lines) {
    std::size_t line = lineFromChar(i);
    std::size_t column = preferredColumn_.value_or(columnOf(i));
    long target = static_cast<long>(line) + lines;
    if (target < 0) return i;
    if (static_cast<std::size_t>(target) >= lineCount()) return i;
    preferredColumn_ = column;
    return lineIndex(static_cast<std::size_t>(target)) + std::min(column, lastColumn(static_cast<std::size_t>(target)));
}

std::size_t EditBuffer::lastColumn(std::size_t line) const {
    const std::vector<EditRow>& all = rows();
    if (line >= all.size()) return 0;
    const EditRow& row = all[line];
    // The end of a soft row is the start of the next: the last place on the row is one before it.
    return row.soft && row.end > row.start ? row.end - row.start - 1 : row.end - row.start;
}

void EditBuffer::place(std::size_t caret, bool extend) {
    caret_ = caret;
    if (!extend) anchor_ = caret;
}

void EditBuffer::moveCaret(CaretMove move, bool extend) {
    typingRun_ = false;
    bool vertical = move == CaretMove::Up || move == CaretMove::Down;
    // Up and Down keep the column for verticalMove; the other moves forget it.
    if (!vertical) preferredColumn_.reset();
    // Without Shift, Left and Right first collapse a selection to its near edge.
    if (!extend && hasSelection() && (move == CaretMove::Left || move == CaretMove::Right)) {
        place(move == CaretMove::Left ? selectionStart() : selectionEnd(), false);
        return;
    }
    std::size_t line = lineFromChar(caret_);
    switch (move) {
    case CaretMove::Left: place(stepLeft(caret_), extend); break;
    case CaretMove::Right: place(stepRight(caret_), extend); break;
    case CaretMove::WordLeft: place(wordLeft(caret_), extend); break;
    case CaretMove::WordRight: place(wordRight(caret_), extend); break;
    case CaretMove::Home: place(lineIndex(line), extend); break;
    case CaretMove::End: place(lineIndex(line) + lastColumn(line), extend); break;
    case CaretMove::Up: place(verticalMove(caret_, -1), extend); break;
    case CaretMove::Down: place(verticalMove(caret_, 1), extend); break;
    case CaretMove::TextStart: place(0, extend); break;
    case CaretMove::TextEnd: place(text_.size(), extend); break;
    }
}

// Makes the rows of the text; a wrap width of 0 or none leaves lines whole. With width 5, "hello
// world" gives a soft row 0 to 6, the blank hanging at its end, and a row 6 to 11; "abcdefgh" is
// cut at 5. There is always at least one row, and a multi-line text ending in "\r\n" has an empty
// last row.
std::vector<EditRow> layOutRows(std::u16string_view text, bool multiLine, std::optional<std::size_t> wrapColumns) {
    std::vector<EditRow> rows;
    const std::size_t width = wrapColumns.value_or(0);
    const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t'; };
    std::size_t lineStart = 0;
    while (true) {
        std::size_t lineEnd = multiLine ? text.find(u"\r\n", lineStart) : std::u16string_view::npos;
        if (lineEnd == std::u16string_view::npos) lineEnd = text.size();
        std::size_t start = lineStart;
        while (width > 0 && lineEnd - start > width) {
            // The last blank that fits ends the row, one just past the edge as well; every blank after it
            // hangs at the row's end. Without one the word is cut where the row is full.
            std::size_t end = start + width;
            for (std::size_t i = start + width + 1; i-- > start;)
                if (isSpace(text[i])) {
                    end = i + 1;
                    break;
                }
            while (end < lineEnd && isSpace(text[end])) ++end;
            // Only blanks were left, so they stay on this row, which ends the line below.
            if (end >= lineEnd) break;
            rows.push_back({start, end, true});
            start = end;
        }
        rows.push_back({start, lineEnd, false});
        if (lineEnd >= text.size()) break;
        lineStart = lineEnd + 2;
    }
    return rows;
}

const std::vector<EditRow>& EditBuffer::rows() const {
    if (!rows_) rows_ = layOutRows(text_, rules_.multiLine, rules_.wrapColumns);
    return *rows_;
}

std::size_t EditBuffer::lineCount() const { return rows().size(); }

std::size_t EditBuffer::lineIndex(std::size_t line) const {
    const std::vector<EditRow>& all = rows();
    return line < all.size() ? all[line].start : text_.size();
}

// A position where a soft row ends belongs to the next row: with rows 0 to 6 and 6 to 11, index 6
// is on row 1.
std::size_t EditBuffer::lineFromChar(std::size_t index) const {
    const std::vector<EditRow>& all = rows();
    std::size_t line = 0;
    while (line + 1 < all.size() && all[line + 1].start <= index) ++line;
    return line;
}

// Leaves out the line break but counts the blanks that hang at a soft row's end.
std::size_t EditBuffer::lineLength(std::size_t line) const {
    const std::vector<EditRow>& all = rows();
    return line < all.size() ? all[line].end - all[line].start : 0;
}

} // namespace ce::ui
