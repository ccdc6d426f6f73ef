/*
 * Runs the static label window: painting goes to the shared control support, text storage to the
 * default procedure, and a describer reports alignment and wrapped lines to readers.
 */
#include "ui/controls/StaticControl.h"

#include <ce/controls.h>
#include <ce/gdi.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"

#include <string>

namespace ce::ui::StaticControl {
namespace {

// How a text static sets its text: wrapped between words in its width unless SS_LEFTNOWORDWRAP.
UINT textFormat(DWORD type) {
    // Types not listed, plain left included, wrap at the left edge.
    switch (type) {
    case SS_CENTER: return DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT: return DT_RIGHT | DT_WORDBREAK;
    case SS_LEFTNOWORDWRAP: return DT_LEFT;
    default: return DT_LEFT | DT_WORDBREAK;
    }
}

} // namespace

LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A disabled label swallows input before any other handling.
    if (isInputMessage(message) && !IsWindowEnabled(hwnd)) return 0;
    if (handlePaintMessages(hwnd, message, wParam)) return 0;
    switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
        // The new text must be stored before the repaint is requested; erasing the background
        // removes the old text.
        LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void registerClass() {
    registerControlClass(WC_STATIC, proc);
    inspect::registerDescriber(WC_STATIC, [](HWND hwnd, nlohmann::json& state) {
        DWORD type = styleOf(hwnd) & SS_TYPEMASK;
        state["align"] = type == SS_CENTER ? "center" : type == SS_RIGHT ? "right" : "left";
        // An icon static reports its alignment but no lines.
        if (type == SS_ICON) return;
        const SIZE size = clientSize(hwnd);
        state["lines"] = windowTextLines(hwnd, RECT{0, 0, size.cx, size.cy}, textFormat(type));
    });
}

} // namespace ce::ui::StaticControl
