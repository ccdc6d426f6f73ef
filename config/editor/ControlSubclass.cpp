/*
 * Puts a window procedure in front of a control's own, keeping the replaced procedure and the
 * caller's data as properties on the window itself. subclassControl sets both, subclassData and
 * callPreviousProc read them, and removeSubclass takes them off.
 */
#include "config/editor/ControlSubclass.h"

namespace tapvane::editor {
namespace {

constexpr const WCHAR* kPreviousProc = u"TapvaneLite.PreviousProc";
constexpr const WCHAR* kSubclassData = u"TapvaneLite.SubclassData";

} // namespace

void subclassControl(HWND control, WNDPROC proc, void* data) {
    // The data goes in first, so that proc finds it from its first message on.
    SetPropW(control, kSubclassData, data);
    const LONG_PTR previous = SetWindowLongPtrW(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    SetPropW(control, kPreviousProc, reinterpret_cast<HANDLE>(previous));
}

void removeSubclass(HWND control) {
    const auto previous = reinterpret_cast<LONG_PTR>(RemovePropW(control, kPreviousProc));
    RemovePropW(control, kSubclassData);
    // Zero means that no procedure was stored, so a repeated call leaves the control alone.
    if (previous != 0) SetWindowLongPtrW(control, GWL_WNDPROC, previous);
}

void* subclassData(HWND control) {
    return GetPropW(control, kSubclassData);
}

LRESULT callPreviousProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before removeSubclass deletes the property, so that WM_DESTROY still reaches the
    // control's own procedure.
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(control, kPreviousProc));
    // A control that goes takes its own procedure back with it.
    if (message == WM_DESTROY) removeSubclass(control);
    if (previous == nullptr) return DefWindowProcW(control, message, wParam, lParam);
    return CallWindowProcW(previous, control, message, wParam, lParam);
}

} // namespace tapvane::editor
