#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "EDIT": a single- or multi-line text field. Keys: characters, Backspace, Delete, Left/Right (with
// Control by words, with Shift extending the selection), Up/Down between lines, Home/End (with Control:
// the whole text), Control+A/C/V/X/Z (select all, copy, paste, cut, undo of the last change) through the
// device clipboard. The caret is the thread's caret while the field has the focus.
//
// State for readers: {"text": the text ('*' for each character of a password), "selStart", "selEnd",
// "anchor", "caret": character indexes, "caretPos": [x, y] in client pixels, "limit", "multiLine",
// "number", "readOnly", "password", "modified", "canUndo", "scrollColumn": first column shown,
// "firstLine": first line shown, "showSelection": false while an unfocused field without ES_NOHIDESEL
// hides its selection}.
namespace EditControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace EditControl

} // namespace ce::ui
