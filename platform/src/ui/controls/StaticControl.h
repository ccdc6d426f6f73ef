#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "STATIC": a label. Its text is the window's text.
//
// State for readers: {"align": "left" | "center" | "right", "lines": [{"text", "x", "y", "width"}]}: the
// text as the device draws it in the system font, broken at words to the width (not with
// SS_LEFTNOWORDWRAP), each line where it starts in client pixels and how wide it is.
namespace StaticControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace StaticControl

} // namespace ce::ui
