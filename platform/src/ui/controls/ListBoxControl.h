#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "LISTBOX": a list of texts with one selected item. Up, Down, Home and End move the selection;
// with LBS_NOTIFY the parent hears LBN_SELCHANGE for each move the user makes, LBN_DBLCLK for Action and
// LBN_SETFOCUS / LBN_KILLFOCUS.
//
// State for readers: {"items": [texts], "selection": index | null, "topIndex": first item shown,
// "rows": items that fit, "sorted": bool, "itemHeight": pixels, "shown": [{"index", "rect": [left, top,
// right, bottom] in client pixels}] for the items on screen, topIndex first}.
namespace ListBoxControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace ListBoxControl

} // namespace ce::ui
