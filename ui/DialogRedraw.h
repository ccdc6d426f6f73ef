// What both layout maps do around moving controls: redrawing held back while the dialog is on screen,
// then the whole dialog and its children repainted at once.
#pragma once

#include <ce/types.h>

namespace vela {

// RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW.
inline constexpr UINT kLayoutRedrawFlags = 0x185;

// Switches the dialog's redrawing off while it is visible; when it goes, switches it back on if it was
// switched off and redraws the dialog with kLayoutRedrawFlags in any case.
class RedrawSuspension {
public:
    explicit RedrawSuspension(HWND dialog);
    ~RedrawSuspension();
    RedrawSuspension(const RedrawSuspension&) = delete;
    RedrawSuspension& operator=(const RedrawSuspension&) = delete;

private:
    HWND dialog_;
    bool suspended_;
};

// A control's window rectangle in the client coordinates of its dialog.
RECT rectInDialog(HWND dialog, HWND control);

} // namespace vela
