/*
 * Runs a dialog template modally and routes its messages to an object: Run passes `this` as the
 * creation parameter, WM_INITDIALOG stores it in the window, and from then on HandleMessage is
 * asked first and commonMessage only when it gives no answer.
 */
#include "config/editor/EditorDialog.h"

namespace tapvane::editor {

INT_PTR EditorDialog::Run(HWND owner) {
    return DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), owner, &dialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR EditorDialog::dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWL_USER, lParam);
        reinterpret_cast<EditorDialog*>(lParam)->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<EditorDialog*>(GetWindowLongPtrW(hwnd, DWL_USER));
    // Messages that arrive before WM_INITDIALOG find no object yet.
    if (self == nullptr) return FALSE;
    std::optional<LRESULT> answer = self->HandleMessage(message, wParam, lParam);
    if (!answer) answer = self->commonMessage(message, wParam, lParam);
    if (!answer) return FALSE;
    // This answer is returned directly because it decides the initial focus; other answers reach
    // the sender through DWL_MSGRESULT, with TRUE saying only that there is one.
    if (message == WM_INITDIALOG) return static_cast<INT_PTR>(*answer);
    SetWindowLongPtrW(hwnd, DWL_MSGRESULT, *answer);
    return TRUE;
}

std::optional<LRESULT> EditorDialog::commonMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd_, LOWORD(wParam));
            return 0;
        }
        return std::nullopt;
    case WM_CLOSE: EndDialog(hwnd_, IDCANCEL); return 0;
    case WM_COPYDATA: return 0;
    default: return std::nullopt;
    }
}

} // namespace tapvane::editor
