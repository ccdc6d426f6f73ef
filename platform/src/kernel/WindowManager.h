#pragma once

#include "kernel/State.h"

namespace ce::kernel {

// The device's screen: a title bar, the client area and the softkey bar.
inline constexpr int SCREEN_WIDTH = 240;
inline constexpr int SCREEN_HEIGHT = 320;
inline constexpr int TITLE_BAR_HEIGHT = 22;
inline constexpr int SOFTKEY_BAR_HEIGHT = 26;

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
