#include "ui/controls/StaticControl.h"

#include <ce/controls.h>
#include <ce/gdi.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"

namespace ce::ui::StaticControl {

LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (isInputMessage(message) && !IsWindowEnabled(hwnd)) return 0;
    if (handlePaintMessages(hwnd, message, wParam)) return 0;
    switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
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
    });
}

} // namespace ce::ui::StaticControl
