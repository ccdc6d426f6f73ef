#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "STATIC": a label. Its text is the window's text.
//
// State for readers: {"align": "left" | "center" | "right", "lines": [texts], "origin": [x, y],
// "lineHeight"}: the text as the device draws it, broken at words to the width (not with
// SS_LEFTNOWORDWRAP), each line a line height below the one before, from the origin in client pixels.
namespace StaticControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace StaticControl

} // namespace ce::ui
