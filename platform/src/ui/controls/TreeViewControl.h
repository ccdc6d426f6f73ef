#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "SysTreeView32": items with text, image, selected image, item data, state and children flag.
// TVM_EXPAND asks the parent first with TVN_ITEMEXPANDINGW, whose answer 1 refuses the change; the first
// expansion marks the item TVIS_EXPANDEDONCE. With TVS_CHECKBOXES (which may be added after creation)
// every item carries a state image, 1 unchecked and 2 checked. Keys: Up and Down move the selection
// through the items shown (TVN_SELCHANGINGW, whose answer nonzero refuses, then TVN_SELCHANGEDW), Right
// expands or goes to the first child, Left collapses or goes to the parent, Space ticks the check box,
// Action sends NM_RETURN; every key-down is first reported as TVN_KEYDOWN.
//
// State for readers: {"items": [{"handle", "text", "image", "selectedImage", "expanded", "hasChildren"
// (shows an expand button), "expandedOnce", "selected", "checked", "children": [...]}] (children only of
// expanded items), "selection": handle | null, "firstVisible": handle | null, "visibleCount": rows that
// fit, "checkboxes": bool, "imageList": [picture names] | null, "itemHeight": pixels, "shown": [{"handle",
// "level": 0 for the top level, "rect": [left, top, right, bottom] in client pixels}] for the rows on
// screen, firstVisible first}.
namespace TreeViewControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace TreeViewControl

} // namespace ce::ui
