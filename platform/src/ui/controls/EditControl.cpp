/*
 * Turns the window messages of an edit field into operations on its EditBuffer and shows the
 * outcome as a caret place, a scroll position and notifications to the parent. A message passes
 * from proc through runControl, which finds the window's Edit, to windowMessage, then editMessage,
 * then DefWindowProcW. Edits to part of the text end in afterChange, while setting the whole text
 * has its own path. Two steps must come before an edit: applyStyles, so the buffer obeys the
 * current styles, and atLimit, since the edit itself moves the selection it measures. Nothing is
 * drawn here; the describer set up in registerClass reports what the field shows.
 */
#include "ui/controls/EditControl.h"

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/DeviceClipboard.h"
#include "ui/controls/Utf8.h"
#include "ui/gdi/DeviceGeometry.h"

#include <algorithm>

namespace ce::ui::EditControl {
namespace {

// Text starts this far from the field's left and top edges, so that even an empty field's caret is
// never at its origin.
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;
constexpr int kCaretWidth = 1;

// WM_CHAR delivers Ctrl with a letter as the letter's place in the alphabet: C is the third
// letter, so Ctrl+C arrives as 3.
constexpr WCHAR kCtrlA = 1, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kCtrlZ = 26;

// What one field keeps between messages. The styles are not among it: they stay with the window
// and are copied into the buffer's rules by applyStyles.
struct Edit {
    EditBuffer buffer;
    // Columns hidden to the left of the field; showCaret holds it at 0 while words wrap.
    std::size_t scrollColumn = 0;
    // The topmost row in view, counted in rows as shown, so a wrapped line counts once for each of
    // its rows.
    std::size_t firstLine = 0;
    // Tells showCaret whether the thread's caret is this field's to move.
    bool focused = false;
};

// One table shared by the window procedure and the describer, built on first use; building it also
// registers its clearing at every boot.
PerWindow<Edit>& edits() {
    static PerWindow<Edit> all;
    return all;
}

// A multi-line field with WS_VSCROLL keeps its scroll bar at the right edge, beside its text.
bool hasScrollBar(HWND hwnd) { return hasStyle(hwnd, ES_MULTILINE) && hasStyle(hwnd, WS_VSCROLL); }

// May come out negative in a window narrower than the scroll bar; visibleColumns makes up for that
// with its lower bound.
LONG textWidth(HWND hwnd) { return clientSize(hwnd).cx - (hasScrollBar(hwnd) ? kScrollBarWidth : 0); }

// Whole characters that fit between the two side margins. The answer is at least 1 even for a
// field of no width, so a wrapped row can always hold a character.
std::size_t visibleColumns(HWND hwnd) {
    return static_cast<std::size_t>(std::max<LONG>(1, (textWidth(hwnd) - 2 * kMarginX) / kCharWidth));
}

// At least 1, which keeps showCaret's row arithmetic and the describer's thumb division valid in a
// window too low for a line.
std::size_t visibleLines(HWND hwnd) {
    return static_cast<std::size_t>(std::max<LONG>(1, (clientSize(hwnd).cy - 2 * kMarginY) / kLineHeight));
}

// The styles are read for every change, since a program may change them at any time.
void applyStyles(HWND hwnd, Edit& e) {
    DWORD style = styleOf(hwnd);
    EditRules rules;
    rules.multiLine = (style & ES_MULTILINE) != 0;
    rules.number = (style & ES_NUMBER) != 0;
    rules.readOnly = (style & ES_READONLY) != 0;
    rules.upperCase = (style & ES_UPPERCASE) != 0;
    rules.lowerCase = (style & ES_LOWERCASE) != 0;
    // At most one of the two bounds is set, and neither with ES_AUTOHSCROLL: a single line then
    // refuses what does not fit, a multi-line text wraps. Both follow the window's width, and
    // setRules discards the laid-out rows when the wrap width changes, so a resized field wraps
    // anew.
    if (!rules.multiLine && !(style & ES_AUTOHSCROLL)) rules.visibleColumns = visibleColumns(hwnd);
    if (rules.multiLine && !(style & ES_AUTOHSCROLL)) rules.wrapColumns = visibleColumns(hwnd);
    e.buffer.setRules(rules);
}

bool wraps(const Edit& e) { return e.buffer.rules().wrapColumns.has_value(); }

// The caret's column on its row as shown: blanks that hang past a wrapped row's edge put it at the edge.
std::size_t shownColumn(const Edit& e, std::size_t index) {
    // With a wrap at 20 columns, a caret behind three hanging blanks has column 23 and is shown at
    // 20.
    std::size_t column = e.buffer.columnOf(index);
    if (wraps(e)) column = std::min(column, *e.buffer.rules().wrapColumns);
    return column;
}

// Worked out in signed numbers because the caret may lie outside the view: at column 3 with
// scrollColumn 5 it is two characters left of the margin, where unsigned subtraction would wrap
// around.
POINT caretPoint(const Edit& e) {
    std::size_t caret = e.buffer.caret();
    std::size_t line = e.buffer.lineFromChar(caret);
    std::size_t column = shownColumn(e, caret);
    long x = static_cast<long>(column) - static_cast<long>(e.scrollColumn);
    long y = static_cast<long>(line) - static_cast<long>(e.firstLine);
    return {kMarginX + static_cast<LONG>(x) * kCharWidth, kMarginY + static_cast<LONG>(y) * kLineHeight};
}

// Scrolls as little as needed to keep the caret in view, then moves the thread's caret there.
void showCaret(HWND hwnd, Edit& e) {
    std::size_t caret = e.buffer.caret();
    std::size_t column = shownColumn(e, caret);
    // The caret may stand right behind the last visible column, hence the strict comparison for
    // columns below. With 10 columns and no scrolling, column 10 stays put and column 13 scrolls
    // to 3.
    std::size_t columns = visibleColumns(hwnd);
    // Wrapped rows always fit across; only an unwrapped line scrolls sideways.
    if (wraps(e)) e.scrollColumn = 0;
    else if (column < e.scrollColumn) e.scrollColumn = column;
    else if (column > e.scrollColumn + columns) e.scrollColumn = column - columns;
    if (e.buffer.rules().multiLine) {
        // A row must be wholly in view, so the last usable one is firstLine + lines - 1. With 4
        // rows visible from row 0, a caret on row 5 sets firstLine to 5 - 4 + 1 = 2, showing rows
        // 2 to 5.
        std::size_t line = e.buffer.lineFromChar(caret);
        std::size_t lines = visibleLines(hwnd);
        if (line < e.firstLine) e.firstLine = line;
        else if (line >= e.firstLine + lines) e.firstLine = line - lines + 1;
    }
    // The caret belongs to the thread, not to the window; moving it from a field without focus
    // would displace another window's caret.
    if (e.focused) {
        POINT p = caretPoint(e);
        SetCaretPos(p.x, p.y);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

bool isPassword(HWND hwnd) { return hasStyle(hwnd, ES_PASSWORD); }

void syncTitle(HWND hwnd, const Edit& e) {
    // The window's stored text follows the field, so another thread's GetWindowTextW reads it too; a
    // password is stored masked, so only the field's own thread can read it.
    std::u16string stored = isPassword(hwnd) ? std::u16string(e.buffer.text().size(), u'*') : e.buffer.text();
    // Goes straight to the default procedure: a WM_SETTEXT sent to the field itself would reach
    // windowMessage, which replaces the buffer's text, moves the caret to the start and drops the
    // undo record.
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(stored.c_str()));
}

// Notifies the parent of the outcome of a change the user or a program made.
void afterChange(HWND hwnd, Edit& e, EditResult result, bool limitHit) {
    // The stored text and the caret are brought up to date before the parent hears of the change,
    // so a handler that reads the field finds the new state. EN_MAXTEXT goes out only for a
    // refusal; input that was cut but still changed the text counts as a change.
    if (result == EditResult::Changed) {
        syncTitle(hwnd, e);
        showCaret(hwnd, e);
        commandToParent(hwnd, EN_UPDATE);
        commandToParent(hwnd, EN_CHANGE);
    } else if (result == EditResult::Refused && limitHit) {
        commandToParent(hwnd, EN_MAXTEXT);
    }
}

// The selection is left out because new text replaces it: 10 characters with 3 selected count as 7
// against a limit of 10. A field bounded by its width always answers true, so that a refusal for
// lack of room is reported as well.
bool atLimit(const Edit& e) {
    return e.buffer.text().size() - (e.buffer.selectionEnd() - e.buffer.selectionStart()) >= e.buffer.limit() ||
           e.buffer.rules().visibleColumns.has_value();
}

// Runs an edit that enters one character. A non-digit turned away by ES_NUMBER is no matter of
// length, so it is kept from raising EN_MAXTEXT even when the field is full.
void change(HWND hwnd, Edit& e, EditResult (*edit)(EditBuffer&, WCHAR), WCHAR c) {
    applyStyles(hwnd, e);
    bool limitHit = atLimit(e);
    afterChange(hwnd, e, edit(e.buffer, c), limitHit && !(e.buffer.rules().number && (c < u'0' || c > u'9')));
}

// Declared ahead because onChar hands the clipboard keys to the same code that serves WM_COPY,
// WM_PASTE and WM_CUT, so the password rule holds for both ways in.
LRESULT editMessage(HWND hwnd, Edit& e, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT onChar(HWND hwnd, Edit& e, WCHAR c) {
    applyStyles(hwnd, e);
    switch (c) {
    case VK_BACK: afterChange(hwnd, e, e.buffer.backspace(), false); return 0;
    // In a single line Return is swallowed without a change or a notification.
    case VK_RETURN:
        if (e.buffer.rules().multiLine) change(hwnd, e, [](EditBuffer& b, WCHAR) { return b.newLine(); }, c);
        return 0;
    case kCtrlA: e.buffer.selectAll(); showCaret(hwnd, e); return 0;
    case kCtrlC: return editMessage(hwnd, e, WM_COPY, 0, 0);
    case kCtrlV: return editMessage(hwnd, e, WM_PASTE, 0, 0);
    case kCtrlX: return editMessage(hwnd, e, WM_CUT, 0, 0);
    case kCtrlZ: afterChange(hwnd, e, e.buffer.undo(), false); return 0;
    default: break;
    }
    // Remaining control characters are dropped; a tab is entered as text.
    if (c < u' ' && c != u'\t') return 0;
    change(hwnd, e, [](EditBuffer& b, WCHAR ch) { return b.typeChar(ch); }, c);
    return 0;
}

LRESULT onKeyDown(HWND hwnd, Edit& e, WPARAM key) {
    applyStyles(hwnd, e);
    bool shift = shiftDown(), control = controlDown();
    std::optional<CaretMove> move;
    switch (key) {
    case VK_LEFT: move = control ? CaretMove::WordLeft : CaretMove::Left; break;
    case VK_RIGHT: move = control ? CaretMove::WordRight : CaretMove::Right; break;
    case VK_UP: move = CaretMove::Up; break;
    case VK_DOWN: move = CaretMove::Down; break;
    case VK_HOME: move = control ? CaretMove::TextStart : CaretMove::Home; break;
    case VK_END: move = control ? CaretMove::TextEnd : CaretMove::End; break;
    case VK_DELETE: afterChange(hwnd, e, e.buffer.deleteForward(), false); return 0;
    default: return DefWindowProcW(hwnd, WM_KEYDOWN, key, 0);
    }
    // Every case that gets this far has set a move. Moving the caret leaves the text alone, so
    // only the view is updated and the parent is not notified; with Shift the anchor stays and the
    // selection grows or shrinks.
    e.buffer.moveCaret(*move, shift);
    showCaret(hwnd, e);
    return 0;
}

// Up on the first line and Down on the last have nowhere to go inside the field: as on the phone, they
// move to the dialog's previous or next field instead, so that a multi-line field never keeps the focus.
// With Shift held they stay the field's, which selects with them.
bool arrowLeavesField(const Edit& e, const MSG* msg) {
    // Without a message the question is about the field in general, and it then keeps its arrows.
    if (msg == nullptr || msg->message != WM_KEYDOWN || shiftDown()) return false;
    const EditBuffer& b = e.buffer;
    // Rows as shown decide, not lines of the text: in a single long line wrapped to three rows,
    // Down leaves only from row 2, where 2 + 1 reaches the count.
    const std::size_t line = b.lineFromChar(b.caret());
    if (msg->wParam == VK_UP) return line == 0;
    if (msg->wParam == VK_DOWN) return line + 1 >= b.lineCount();
    return false;
}

LRESULT dialogCode(HWND hwnd, const Edit& e, const MSG* msg) {
    DWORD style = styleOf(hwnd);
    // A single line leaves Up and Down to the dialog, which moves between its fields with them, and keeps
    // Left and Right for its caret, before a property sheet takes them to switch its tabs.
    if (!(style & ES_MULTILINE)) {
        const bool caretKey =
            msg != nullptr && msg->message == WM_KEYDOWN && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT);
        // DLGC_WANTMESSAGE claims just the key being asked about, so Up and Down remain the
        // dialog's.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | (caretKey ? DLGC_WANTMESSAGE : 0);
    }
    // Leaving out DLGC_WANTARROWS is what hands this one key press to the dialog.
    if (arrowLeavesField(e, msg)) return DLGC_WANTCHARS | DLGC_HASSETSEL;
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Without ES_WANTRETURN the dialog keeps Return for its default button.
    if (style & ES_WANTRETURN) code |= DLGC_WANTALLKEYS;
    return code;
}

// The flag is set first because showCaret places the caret only in a focused field. The caret must
// exist before it is placed, and is placed before ShowCaret reveals it, as a new caret starts
// hidden. The parent is told last, when the field's state is complete.
void setFocus(HWND hwnd, Edit& e, bool focused) {
    e.focused = focused;
    if (focused) {
        CreateCaret(hwnd, nullptr, kCaretWidth, kLineHeight);
        showCaret(hwnd, e);
        ShowCaret(hwnd);
    } else {
        DestroyCaret();
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    commandToParent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

// Reads the low 32 bits as a signed number, so a program's -1 is recognised whether it arrives as
// 0xFFFFFFFF or widened to 64 bits.
long signedParam(std::uintptr_t v) { return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))); }

// Copies one row as shown, without its line break, and answers the units copied; a missing buffer
// or a row past the last gives 0. The capacity has to be read before the copy overwrites it. With
// capacity 5, a row of 8 units yields its first 5.
LRESULT getLine(const Edit& e, WPARAM line, LPARAM buffer) {
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    if (!out || line >= e.buffer.lineCount()) return 0;
    // The first unit of the buffer holds its capacity; the line is not terminated.
    std::size_t capacity = static_cast<WORD>(out[0]);
    std::size_t start = e.buffer.lineIndex(line);
    std::size_t n = std::min(capacity, e.buffer.lineLength(line));
    std::copy_n(e.buffer.text().begin() + static_cast<std::ptrdiff_t>(start), n, out);
    return static_cast<LRESULT>(n);
}

LRESULT editMessage(HWND hwnd, Edit& e, UINT message, WPARAM wParam, LPARAM lParam) {
    DeviceClipboard clipboard(hwnd);
    switch (message) {
    case EM_GETSEL: {
        // The pointers receive the full positions, while the packed answer has 16 bits for each
        // and is held at 0xFFFF: position 70000 is answered as 65535 rather than wrapping to 4464.
        auto start = static_cast<DWORD>(e.buffer.selectionStart()), end = static_cast<DWORD>(e.buffer.selectionEnd());
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                                             static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
    }
    case EM_SETSEL:
        e.buffer.setSelection(signedParam(wParam), signedParam(static_cast<std::uintptr_t>(lParam)));
        showCaret(hwnd, e);
        return 0;
    case EM_REPLACESEL: {
        bool full = atLimit(e);
        afterChange(hwnd, e, e.buffer.replaceSelection(textOf(reinterpret_cast<LPCWSTR>(lParam))), full);
        return 0;
    }
    case EM_LIMITTEXT: e.buffer.setLimit(wParam); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e.buffer.limit());
    case EM_CANUNDO: return e.buffer.canUndo();
    case EM_UNDO:
    // The answer is read after the undo and its notifications, from the undo record as it then
    // stands.
    case WM_UNDO: afterChange(hwnd, e, e.buffer.undo(), false); return e.buffer.canUndo();
    case EM_EMPTYUNDOBUFFER: e.buffer.clearUndo(); return 0;
    case EM_GETMODIFY: return e.buffer.modified();
    case EM_SETMODIFY: e.buffer.setModified(wParam != 0); return 0;
    case EM_SETREADONLY:
        // Only the window's style changes here; the buffer learns of it when applyStyles runs for
        // the next message.
        SetWindowLongW(hwnd, GWL_STYLE,
                       static_cast<LONG>(wParam ? styleOf(hwnd) | ES_READONLY : styleOf(hwnd) & ~ES_READONLY));
        return TRUE;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(e.buffer.lineCount());
    case EM_LINEINDEX: {
        long line = signedParam(wParam);
        // A negative number asks for the row holding the caret; a row past the last is answered
        // with -1.
        std::size_t l = line < 0 ? e.buffer.lineFromChar(e.buffer.caret()) : static_cast<std::size_t>(line);
        return l < e.buffer.lineCount() ? static_cast<LRESULT>(e.buffer.lineIndex(l)) : -1;
    }
    case EM_LINELENGTH: {
        // The parameter is a character position, not a row number: the answer is the length of the
        // row containing that character, or the caret's row for a negative position.
        long at = signedParam(wParam);
        std::size_t index = at < 0 ? e.buffer.caret() : static_cast<std::size_t>(at);
        return static_cast<LRESULT>(e.buffer.lineLength(e.buffer.lineFromChar(index)));
    }
    case EM_LINEFROMCHAR: {
        long at = signedParam(wParam);
        return static_cast<LRESULT>(e.buffer.lineFromChar(at < 0 ? e.buffer.caret() : static_cast<std::size_t>(at)));
    }
    case EM_GETLINE: return getLine(e, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(e.firstLine);
    case EM_SCROLLCARET: showCaret(hwnd, e); return TRUE;
    // A password never reaches the clipboard.
    case WM_COPY:
        if (!isPassword(hwnd)) e.buffer.copy(clipboard);
        return 0;
    case WM_CUT:
        if (!isPassword(hwnd)) afterChange(hwnd, e, e.buffer.cut(clipboard), false);
        return 0;
    case WM_PASTE: {
        bool full = atLimit(e);
        afterChange(hwnd, e, e.buffer.paste(clipboard), full);
        return 0;
    }
    case WM_CLEAR: afterChange(hwnd, e, e.buffer.deleteForward(), false); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT windowMessage(HWND hwnd, Edit& e, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // The initial text comes from the window name given at creation. It is stored without any
        // notification to the parent.
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        e.buffer.setText(textOf(cs ? cs->lpszName : nullptr));
        syncTitle(hwnd, e);
        return 0;
    }
    // The state is still needed by runControl, which drops it once this returns.
    case WM_NCDESTROY: return 0;
    case WM_GETDLGCODE: return dialogCode(hwnd, e, reinterpret_cast<const MSG*>(lParam));
    case WM_SETTEXT: {
        e.buffer.setText(textOf(reinterpret_cast<LPCWSTR>(lParam)));
        // The buffer puts the caret at the start of a new text, so the view returns there too
        // instead of keeping an offset that belonged to the old text.
        e.scrollColumn = e.firstLine = 0;
        syncTitle(hwnd, e);
        showCaret(hwnd, e);
        // A multi-line field stays silent when a program sets its whole text, as edit controls on
        // Windows do; later edits in it do notify.
        if (!(styleOf(hwnd) & ES_MULTILINE)) commandToParent(hwnd, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT:
        // Answered from the buffer and not from the window's stored text, which for a password
        // holds only the mask.
        return static_cast<LRESULT>(copyText(e.buffer.text(), reinterpret_cast<LPWSTR>(lParam), wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e.buffer.text().size());
    case WM_CHAR: return onChar(hwnd, e, static_cast<WCHAR>(wParam));
    case WM_KEYDOWN: return onKeyDown(hwnd, e, wParam);
    case WM_SETFOCUS: setFocus(hwnd, e, true); return 0;
    case WM_KILLFOCUS: setFocus(hwnd, e, false); return 0;
    // The new width has already reached the wrap rules through proc, so only the caret has to be
    // brought back into view.
    case WM_SIZE: showCaret(hwnd, e); return 0;
    default: return editMessage(hwnd, e, message, wParam, lParam);
    }
}

} // namespace

// Passes false for paintsItself, so runControl answers WM_PAINT as for a control that draws
// nothing. The styles are applied before any message is handled, WM_CREATE included, so the first
// text already meets the right rules.
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return runControl(edits(), hwnd, message, wParam, lParam, false, [&](Edit& e) {
        applyStyles(hwnd, e);
        return windowMessage(hwnd, e, message, wParam, lParam);
    });
}

void registerClass() {
    registerControlClass(WC_EDIT, proc);
    inspect::registerDescriber(WC_EDIT, [](HWND hwnd, nlohmann::json& state) {
        // Holding the shared pointer keeps the state alive to the end of the description, even if
        // the window's entry is dropped meanwhile. A window without state adds nothing to the
        // report.
        std::shared_ptr<Edit> e = edits().find(hwnd);
        if (!e) return;
        DWORD style = styleOf(hwnd);
        const EditBuffer& b = e->buffer;
        bool password = (style & ES_PASSWORD) != 0;
        // The mask has one asterisk for each UTF-16 unit, so the positions reported below still
        // fit it.
        state["text"] = password ? std::string(b.text().size(), '*') : toUtf8(b.text());
        state["selStart"] = b.selectionStart();
        state["selEnd"] = b.selectionEnd();
        state["anchor"] = b.anchor();
        state["caret"] = b.caret();
        POINT p = caretPoint(*e);
        state["caretPos"] = {p.x, p.y};
        state["limit"] = b.limit();
        state["multiLine"] = (style & ES_MULTILINE) != 0;
        state["number"] = (style & ES_NUMBER) != 0;
        state["readOnly"] = (style & ES_READONLY) != 0;
        state["password"] = password;
        state["modified"] = b.modified();
        state["canUndo"] = b.canUndo();
        state["scrollColumn"] = e->scrollColumn;
        state["firstLine"] = e->firstLine;
        state["showSelection"] = e->focused || (style & ES_NOHIDESEL) != 0;
        state["wordWrap"] = wraps(*e);
        nlohmann::json lines = nlohmann::json::array();
        for (const EditRow& row : b.rows()) {
            // A row's range excludes the line break, and a password is masked here again, since
            // the rows would otherwise spell it out.
            const std::u16string_view shown = std::u16string_view(b.text()).substr(row.start, row.end - row.start);
            lines.push_back({{"start", row.start},
                             {"end", row.end},
                             {"text", password ? std::string(shown.size(), '*') : toUtf8(shown)}});
        }
        state["lines"] = std::move(lines);
        state["caretLine"] = b.lineFromChar(b.caret());
        state["caretColumn"] = shownColumn(*e, b.caret());
        state["visibleLines"] = visibleLines(hwnd);
        state["visibleColumns"] = visibleColumns(hwnd);
        state["charWidth"] = kCharWidth;
        state["lineHeight"] = kLineHeight;
        state["margin"] = {kMarginX, kMarginY};
        if (hasScrollBar(hwnd)) {
            // The bar's rectangle and its thumb's, in the field's own pixels: the thumb stands for the
            // rows shown among all the rows.
            const SIZE client = clientSize(hwnd);
            const LONG left = client.cx - kScrollBarWidth;
            // The total is never below the rows that fit, so a short text counts as filling the
            // field and the divisions below have a divisor of at least 1.
            const auto total = static_cast<LONG>(std::max(b.rows().size(), visibleLines(hwnd)));
            const auto shown = static_cast<LONG>(std::min<std::size_t>(visibleLines(hwnd), total));
            // Held to the last position that still fills the view, should firstLine lie beyond it.
            const auto first = static_cast<LONG>(std::min<std::size_t>(e->firstLine, total - shown));
            // In a field 120 pixels high showing 8 of 40 rows from row 16, the share is 120 * 8 /
            // 40 = 24 pixels and the top is 120 * 16 / 40 = 48. A long text would shrink the thumb
            // to nothing, hence the minimum height; the top is then limited so that the enlarged
            // thumb ends within the bar.
            const LONG thumbHeight = std::max<LONG>(kScrollBarWidth, client.cy * shown / total);
            const LONG thumbTop = std::min(client.cy - thumbHeight, client.cy * first / total);
            state["scrollBar"] = {{"rect", {left, 0, client.cx, client.cy}}};
            // With every row in view there is nothing to scroll, and the bar has no thumb.
            if (shown < total) state["scrollBar"]["thumb"] = {left, thumbTop, client.cx, thumbTop + thumbHeight};
        }
    });
}

} // namespace ce::ui::EditControl
