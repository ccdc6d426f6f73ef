#pragma once

#include <ce/windows.h>

namespace ce::kernel {

// The kernel knows windows and messages but not painting or menu bars. The user interface layer installs
// what it adds to the kernel's default handling here, once, while the device library loads; the kernel
// calls each where it is installed and does nothing where it is not.
struct PaintingDefaults {
    // DefWindowProcW(WM_PAINT): validates the update region, erasing through WM_ERASEBKGND when asked.
    void (*paint)(HWND) = nullptr;
    // UpdateWindow: a window with something to paint is painted now.
    void (*updateNow)(HWND) = nullptr;
    // DefWindowProcW(WM_SETREDRAW).
    void (*setRedraw)(HWND, bool) = nullptr;
    // DestroyWindow, for each window destroyed, after its WM_NCDESTROY: drops what painting kept of it.
    void (*forget)(HWND) = nullptr;
};
void installPaintingDefaults(const PaintingDefaults& defaults);
const PaintingDefaults& paintingDefaults();

// Runs in DispatchMessageW before the window procedure, on the window's own thread; answers true when it
// took the message, which then reaches no procedure. The shell presses the menu bar's buttons with the
// softkeys here, whatever message loop the program runs.
using DispatchFilter = bool (*)(const MSG&);
void installDispatchFilter(DispatchFilter filter);
DispatchFilter dispatchFilter();

} // namespace ce::kernel
