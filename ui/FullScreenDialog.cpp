/*
 * Runs a modal dialog and ties its window to a C++ object. Run passes the object through the
 * creation parameter, DialogProc stores it as a window property at WM_INITDIALOG, and later
 * messages find it there. Dispatch offers each message to the derived HandleMessage first and
 * falls back to HandleShared, which covers closing, resizing and the shell notifications.
 * InitFullScreen is meant for the derived class's WM_INITDIALOG, when hwnd_ is already set.
 */
#include "ui/FullScreenDialog.h"

#include <ce/windows.h>

namespace vela {
namespace {

// The dialog object, kept as a window property of its dialog from WM_INITDIALOG on.
constexpr char16_t kDialogProperty[] = u"vela.FullScreenDialog";

} // namespace

FullScreenDialog::FullScreenDialog(HINSTANCE instance, WORD templateId)
    : instance_(instance), templateId_(templateId) {
    activateInfo_.cbSize = sizeof(activateInfo_);
}

FullScreenDialog::~FullScreenDialog() = default;

INT_PTR FullScreenDialog::Run(HWND owner) {
    // Returns when the dialog has ended, so an object on the caller's stack lives long enough for
    // the pointer passed here.
    return DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), owner, &FullScreenDialog::DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR FullScreenDialog::RunIndirect(HWND owner, LPCDLGTEMPLATEW dialogTemplate) {
    return DialogBoxIndirectParamW(instance_, dialogTemplate, owner, &FullScreenDialog::DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

void FullScreenDialog::InitFullScreen(std::span<const AnchorEntry> anchors,
                                      std::span<const ResizeEntry> resize) {
    ApplyAnchorMap(hwnd_, anchors);

    const auto style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
    SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>(style | WS_CLIPCHILDREN));
    if (!(style & WS_CHILD)) {
        const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE));
        SetWindowLongW(hwnd_, GWL_EXSTYLE, static_cast<LONG>(exStyle | WS_EX_DLGMODALFRAME));
    }
    // Set up after the anchors have placed the controls and before SHInitDialog changes the
    // dialog's size: HandleShared ignores WM_SIZE until the layout is set up.
    resizeLayout_.Setup(hwnd_, resize);

    SHINITDLGINFO info{};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = hwnd_;
    info.dwFlags = kFullScreenDialogFlags;
    SHInitDialog(&info);
}

INT_PTR FullScreenDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    FullScreenDialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<FullScreenDialog*>(lParam);
        self->hwnd_ = hwnd;
        SetPropW(hwnd, kDialogProperty, self);
    } else {
        self = static_cast<FullScreenDialog*>(GetPropW(hwnd, kDialogProperty));
    }
    // Messages of the dialog's creation, before WM_INITDIALOG, have no object yet.
    if (self == nullptr) return FALSE;
    const INT_PTR answer = self->Dispatch(message, wParam, lParam);
    // The object still handles WM_DESTROY itself; messages after it find no property and get
    // FALSE.
    if (message == WM_DESTROY) {
        RemovePropW(hwnd, kDialogProperty);
        self->hwnd_ = nullptr;
    }
    return answer;
}

INT_PTR FullScreenDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> result = HandleMessage(message, wParam, lParam)) {
        // For WM_INITDIALOG the dialog manager reads the returned value itself. For the other
        // messages TRUE just means handled, and the result travels in DWL_MSGRESULT.
        if (message == WM_INITDIALOG) return *result;
        SetWindowLongPtrW(hwnd_, DWL_MSGRESULT, *result);
        return TRUE;
    }
    // TRUE lets the system set the focus to the default control.
    if (message == WM_INITDIALOG) return TRUE;
    if (!HandleShared(message, wParam, lParam)) return FALSE;
    SetWindowLongPtrW(hwnd_, DWL_MSGRESULT, 0);
    return TRUE;
}

bool FullScreenDialog::HandleShared(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(hwnd_, LOWORD(wParam));
            return true;
        case IDM_SHELL_DONE:
            EndDialog(hwnd_, IDOK);
            return true;
        case IDM_SHELL_CANCEL:
            EndDialog(hwnd_, IDCANCEL);
            return true;
        default:
            return false;
        }
    case WM_CLOSE:
        EndDialog(hwnd_, IDCANCEL);
        return true;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) return false;
        if (resizeLayout_.isSetUp())
            resizeLayout_.Layout(hwnd_, LOWORD(static_cast<std::uintptr_t>(lParam)),
                                 HIWORD(static_cast<std::uintptr_t>(lParam)));
        return true;
    case WM_ACTIVATE:
        // The shell is told, but the answer is false so that the default dialog processing of the
        // activation still happens.
        SHHandleWMActivate(hwnd_, wParam, lParam, &activateInfo_, 0);
        return false;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(hwnd_, wParam, lParam, &activateInfo_);
        return false;
    case WM_COPYDATA:
        // Counts as handled, yet the sender receives 0, because Dispatch sets that result for the
        // shared messages.
        return true;
    default:
        return false;
    }
}

} // namespace vela
