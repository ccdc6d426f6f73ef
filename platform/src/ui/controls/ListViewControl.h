#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "SysListView32" in report view: columns, rows with sub-items, images from the small image list,
// check boxes in the state images (LVS_EX_CHECKBOXES: 1 unchecked, 2 checked), selection and focus. An
// owner-data list (LVS_OWNERDATA) holds only a row count and asks its parent for each cell it shows with
// LVN_GETDISPINFOW, for the rows on screen and nothing else. Keys: Up, Down, Home, End move the focus and
// the selection (LVN_ITEMCHANGED), Space ticks the focused row's check box, Action sends NM_RETURN and
// LVN_ITEMACTIVATE; every key-down is first reported as LVN_KEYDOWN.
//
// State for readers: {"columns": [{"text", "width", "format": "left" | "right" | "center"}],
// "count": rows, "topIndex": first row shown, "rowsShown": rows that fit, "rowHeight",
// "headerHeight": pixels (0 without a header), "ownerData": bool,
// "checkboxes": bool, "fullRowSelect": bool, "smallImages": [picture names] | null,
// "headerHeight", "rowHeight": pixels, "rows": [{"index", "rect": [left, top, right, bottom] in client
// pixels, below the header, "text": column 0, "subItems": [columns 1 ...], "image", "selected", "focused",
// "checked"}]: only the rows on screen, the first of them at topIndex (an owner-data list gives what its
// parent answered when it was last painted)}.
namespace ListViewControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace ListViewControl

} // namespace ce::ui
