// A subclass that lets a list or tree control of a dialog keep every key, the navigation and action keys
// included, instead of the dialog manager taking them.
#pragma once

#include <ce/types.h>

namespace vela {

class AllKeysSubclass {
public:
    enum class Mode {
        // The control answers WM_GETDLGCODE with its own answer plus DLGC_WANTALLKEYS.
        KeepAll,
        // As KeepAll, except that a list view gives Up and Down back to the dialog where they would leave
        // the list: on an empty list, Up on its first row and Down on its last row (answer 0), so that the
        // dialog moves the focus to the previous or next control. A tree view does the same on its first
        // item and on its last item shown.
        ListEndsToDialog,
    };

    // Puts the subclass on the control; it stays until the control is destroyed or Detach takes it off.
    // False when the control is no window or already carries the subclass.
    static bool Attach(HWND control, Mode mode = Mode::KeepAll);
    // Gives the control back its own procedure; false when it does not carry the subclass.
    static bool Detach(HWND control);
};

} // namespace vela
