#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "COMBOBOX": a drop-down list (CBS_DROPDOWNLIST) or a drop-down with an edit field (CBS_DROPDOWN,
// whose edit field is a child window of class "EDIT", id 1001). The window keeps the height of its closed
// form; the rest of the height it was created with is the open list's. Keys on the device: Left and Right
// step the choice (CBN_SELCHANGE, CBN_SELENDOK), Action opens the list (CBN_DROPDOWN), where Up and Down
// move, Action accepts (CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP) and Back cancels (CBN_SELENDCANCEL,
// CBN_CLOSEUP). Other keys go to the edit field. Leaving a combo whose text was typed into sends
// CBN_SELENDCANCEL, so that the parent can take the typed value.
//
// State for readers: {"kind": "dropdown" | "dropdownlist" | "simple", "items": [texts], "selection":
// index | null, "text": what the closed combo shows, "dropped": bool, "highlight": index | null (the open
// list's highlighted item), "topIndex": first item the open list shows, "listRows": rows it shows,
// "listRowHeight": pixels, "listRect": [left, top, right, bottom] of the open list in the combo's client
// pixels (below the closed field), "listShown": [{"index", "rect"}] of its rows, "edit": the edit field's
// handle as a number | null}.
namespace ComboBoxControl {
inline constexpr int kEditId = 1001;
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace ComboBoxControl

} // namespace ce::ui
