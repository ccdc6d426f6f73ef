#pragma once

#include <ce/types.h>

namespace ce::ui {

// Class "STATIC": a label. Its text is the window's text.
//
// State for readers: {"align": "left" | "center" | "right"}.
namespace StaticControl {
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void registerClass();
} // namespace StaticControl

} // namespace ce::ui
