#include "service/host/CaretProbe.h"

#include <ce/messages.h>
#include <ce/windows.h>

namespace tapvane::service {
namespace {

// The probe keeps the window's own procedure in a property; procedures are pointers, so the pointer-sized
// window slots carry them.
WNDPROC ownProcedure(HWND window) {
    return reinterpret_cast<WNDPROC>(GetPropW(window, kCaretProbeProperty));
}

void restoreOwnProcedure(HWND window, WNDPROC own) {
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    RemovePropW(window, kCaretProbeProperty);
}

DWORD packPosition(POINT point) {
    return (static_cast<DWORD>(point.x) & 0xFFFF) | (static_cast<DWORD>(point.y) << 16);
}

} // namespace

DWORD queryCaretPosition(HWND window) {
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWL_WNDPROC));
    if (own == nullptr) return 0; // not a window, or one that cannot be subclassed: no caret
    SetPropW(window, kCaretProbeProperty, reinterpret_cast<HANDLE>(own));
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&caretProbeProc));
    const LRESULT result = SendMessageW(window, WM_QUERY_CARET, 0, 0);
    restoreOwnProcedure(window, own);
    return static_cast<DWORD>(result);
}

LRESULT caretProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC own = ownProcedure(window);
    if (message == WM_QUERY_CARET) {
        POINT point{0, 0};
        if (!GetCaretPos(&point)) return 0;
        MapWindowPoints(window, nullptr, &point, 1);
        return static_cast<LRESULT>(packPosition(point));
    }
    if (message == WM_KILLFOCUS && own != nullptr) restoreOwnProcedure(window, own);
    return own != nullptr ? CallWindowProcW(own, window, message, wParam, lParam)
                          : DefWindowProcW(window, message, wParam, lParam);
}

} // namespace tapvane::service
