/*
 * Decides what a key does in a dialog and which control gets the focus next, working only on the
 * values passed in and keeping no state.
 */
#include "ui/shell/DialogNavigation.h"

#include <ce/dialogs.h>
#include <ce/keyboard.h>

namespace ce::shell {

DialogKeyAction dialogKeyAction(UINT vk, LRESULT dlgCode) {
    // Tested first, so such a control receives even Escape and Return.
    if (dlgCode & DLGC_WANTALLKEYS) return DialogKeyAction::LeaveToControl;
    switch (vk) {
    case VK_UP: return (dlgCode & DLGC_WANTARROWS) ? DialogKeyAction::LeaveToControl : DialogKeyAction::FocusPrevious;
    case VK_DOWN: return (dlgCode & DLGC_WANTARROWS) ? DialogKeyAction::LeaveToControl : DialogKeyAction::FocusNext;
    case VK_RETURN:
        return (dlgCode & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? DialogKeyAction::ClickButton
                                                                                    : DialogKeyAction::DefaultCommand;
    case VK_ESCAPE: return DialogKeyAction::Cancel;
    default: return DialogKeyAction::LeaveToControl;
    }
}

int nextTabStop(std::span<const TabStopView> controls, int current, bool previous) {
    const int count = static_cast<int>(controls.size());
    if (count == 0) return -1;
    const int step = previous ? -1 : 1;
    int at = current;
    // Starts just outside the list, so the first step lands on index 0 going forward or the last
    // one going back.
    if (at < 0 || at >= count) at = previous ? count : -1;
    for (int tries = 0; tries < count; ++tries) {
        // The added count keeps the remainder from being negative: with 3 controls, going back
        // from 0 gives -1, then 2.
        at = ((at + step) % count + count) % count;
        const TabStopView& c = controls[static_cast<std::size_t>(at)];
        if (c.tabStop && c.visible && c.enabled) return at;
    }
    // The last try is the current control itself, so -1 means that none qualifies.
    return -1;
}

} // namespace ce::shell
