/*
 * Holds back a dialog's painting for the lifetime of a RedrawSuspension and converts control
 * rectangles from screen to dialog coordinates.
 */
#include "ui/DialogRedraw.h"

#include <ce/gdi.h>
#include <ce/windows.h>

namespace vela {

RedrawSuspension::RedrawSuspension(HWND dialog)
    : dialog_(dialog), suspended_(IsWindowVisible(dialog) != FALSE) {
    // WM_SETREDRAW with TRUE marks a window visible, so a hidden dialog must get neither message.
    if (suspended_) SendMessageW(dialog_, WM_SETREDRAW, FALSE, 0);
}

RedrawSuspension::~RedrawSuspension() {
    if (suspended_) SendMessageW(dialog_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(dialog_, nullptr, nullptr, kLayoutRedrawFlags);
}

RECT rectInDialog(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT corners[2]{{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, dialog, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

} // namespace vela
