#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "BUTTON": push button, check box (plain or automatic), radio button and owner-drawn button.
// A click (BM_CLICK, or Space pressed and released on the focused button) ticks an automatic check box and
// sends BN_CLICKED; an owner-drawn button paints through WM_DRAWITEM to its parent, and what the parent
// drew is kept as the button's picture.
//
// State for readers: {"kind": "push" | "defpush" | "checkbox" | "autocheckbox" | "radio" | "autoradio" |
// "3state" | "auto3state" | "groupbox" | "ownerdraw", "check": 0 | 1 | 2, "pushed": bool,
// "picture": display list (see DisplayList.h), for owner-drawn buttons}.
namespace ButtonControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace ButtonControl

} // namespace ce::ui
