#pragma once

#include "core/Screen.h"
#include "kernel/State.h"

namespace ce::kernel {

using core::SCREEN_HEIGHT;
using core::SCREEN_WIDTH;
using core::SOFTKEY_BAR_HEIGHT;
using core::TITLE_BAR_HEIGHT;

// Creates the desktop window of a freshly booted device. With the lock held.
void createDesktop();
// Makes a top-level window the foreground window, with WM_ACTIVATE to both windows and the focus moved into
// it. The lock must not be held.
void activate(HWND topLevel);
// Activates the frontmost visible top-level window other than `leaving`, or leaves none active.
void activateNext(HWND leaving);
// The screen position of a window's client origin. With the lock held.
POINT clientOrigin(const Window* w);
// Brings a window to the front of its siblings, behind topmost windows unless it is one. With the lock held.
void bringToFront(Window* w);
// Removes a window and its children from the device without messages. With the lock held.
void eraseWindow(Window* w);

} // namespace ce::kernel
