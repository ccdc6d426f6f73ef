/*
 * Runs a nested message loop until its caller is done, its window is gone or the thread quits, and
 * saves and restores focus around it.
 */
#include "ui/shell/ModalLoop.h"

namespace ce::shell {

ModalEnd runModalLoop(HWND window, const std::function<bool()>& done, const std::function<bool(MSG&)>& filter) {
    while (!done()) {
        if (!IsWindow(window)) return ModalEnd::WindowGone;
        MSG msg{};
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // Posts the quit again so that the enclosing loop ends too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return ModalEnd::Quit;
        }
        // A message the filter takes is neither translated nor dispatched.
        if (filter && filter(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ModalEnd::Done;
}

HWND topLevelOf(HWND hwnd) {
    while (hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(hwnd);
        if (!parent) break;
        hwnd = parent;
    }
    return hwnd;
}

SavedFocus SavedFocus::take() { return SavedFocus{GetForegroundWindow(), GetFocus()}; }

void SavedFocus::restore() const {
    if (foreground && IsWindow(foreground)) SetForegroundWindow(foreground);
    if (focus && IsWindow(focus)) SetFocus(focus);
}

} // namespace ce::shell
