#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "EDIT": a single- or multi-line text field. Keys: characters, Backspace, Delete, Left/Right (with
// Control by words, with Shift extending the selection), Up/Down between lines, Home/End (with Control:
// the whole text), Control+A/C/V/X/Z (select all, copy, paste, cut, undo of the last change) through the
// device clipboard. The caret is the thread's caret while the field has the focus.
//
// A multi-line field without ES_AUTOHSCROLL wraps its words to the field's width: a line of the text
// becomes as many rows as it needs, each cut after its last blank that fits (blanks hang at the edge),
// a word wider than the field cut where the row is full. Up and Down move between rows, Home and End go
// to the ends of the row, and the EM_* line messages count rows. With ES_AUTOHSCROLL, and in a single
// line, each line is one row and the field scrolls sideways to keep the caret in view.
//
// State for readers, all that is needed to draw the field as the device lays it out:
//   "text"          the text ('*' for each character of a password)
//   "selStart", "selEnd", "anchor", "caret"   character indexes (UTF-16 units) into the text
//   "lines"         the rows as shown, top first, every row of the text: [{"start", "end": the indexes of
//                   the characters the row shows, "text": those characters}]; a row's line break, if any,
//                   follows its end
//   "firstLine"     the first row shown at the top of the field (vertical scroll position)
//   "scrollColumn"  the first column shown at the left (always 0 with word wrap)
//   "caretLine", "caretColumn"   the row and column where the caret is drawn (a caret at the end of a
//                   wrapped row is drawn at the start of the next)
//   "caretPos"      [x, y] of the caret in client pixels: margin + (column − scrollColumn) × charWidth,
//                   margin + (line − firstLine) × lineHeight
//   "charWidth", "lineHeight", "margin": [x, y]   the fixed-pitch geometry in pixels
//   "visibleLines", "visibleColumns"   how many rows and columns the field shows
//   "wordWrap", "multiLine", "number", "readOnly", "password", "limit", "modified", "canUndo"
//   "showSelection" false while an unfocused field without ES_NOHIDESEL hides its selection.
namespace EditControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace EditControl

} // namespace ce::ui
