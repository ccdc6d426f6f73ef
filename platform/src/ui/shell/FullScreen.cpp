// Full-screen dialogs of the Smartphone shell: sizing a dialog to the screen, and keeping its focus
// across activation. The device has no input panel, so nothing here raises or lowers one.
#include "ui/shell/DialogWindow.h"
#include "ui/shell/ShellGeometry.h"

#include <ce/dialogs.h>
#include <ce/errors.h>

using namespace ce::shell;

namespace {

// The rectangle SHInitDialog's flags ask for, or nothing when they leave the size alone.
const RECT* fullScreenRect(DWORD flags) {
    if (flags & SHIDIF_FULLSCREENNOMENUBAR) return &CLIENT_AREA_NO_MENU_BAR;
    if (flags & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIZEDLG)) return &CLIENT_AREA;
    return nullptr;
}

void applyFullScreen(HWND dialog, DWORD flags) {
    if (const RECT* r = fullScreenRect(flags))
        SetWindowPos(dialog, nullptr, r->left, r->top, width(*r), height(*r), SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

BOOL SHInitDialog(SHINITDLGINFO* info) {
    if (!info || !IsWindow(info->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(info->dwMask & SHIDIM_FLAGS)) return TRUE;
    if (auto state = dialogState(info->hDlg)) state->fullScreenFlags = info->dwFlags;
    applyFullScreen(info->hDlg, info->dwFlags);
    return TRUE;
}

BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM, SHACTIVATEINFO* info, DWORD) {
    if (!info) return FALSE;
    if (LOWORD(wParam) == WA_INACTIVE) {
        info->fActive = 0;
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) info->hwndLastFocus = focus;
    } else {
        info->fActive = 1;
        if (info->hwndLastFocus && IsWindow(info->hwndLastFocus) && IsChild(hwnd, info->hwndLastFocus))
            SetFocus(info->hwndLastFocus);
    }
    return TRUE;
}

BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM, LPARAM, SHACTIVATEINFO* info) {
    if (!info) return FALSE;
    // A dialog made full screen stays so whatever setting changed.
    if (auto state = dialogState(hwnd)) applyFullScreen(hwnd, state->fullScreenFlags);
    return TRUE;
}
