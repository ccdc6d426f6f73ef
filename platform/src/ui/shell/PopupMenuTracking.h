#pragma once

#include "ui/shell/PopupMenuNavigator.h"

#include <ce/windows.h>

#include <vector>

namespace ce::shell {

// An open popup menu: the navigator's levels and the "MNU" window that shows each of them.
struct PopupMenuTrack {
    PopupMenuNavigator navigator;
    std::vector<HWND> windows; // one per open level, the top popup first
    MenuOutcome outcome = MenuOutcome::Open;
    // The keyboard went to a window outside the menu (Home or End brought another program forward): the
    // menu is dismissed and leaves the focus where it went.
    bool focusLost = false;
};

// Shows `menu` at `at` with the TPM_* alignment and runs its modal loop on the calling thread, with the
// keyboard on the menu; answers the chosen command, or 0 when the menu was dismissed, by its keys or by
// the focus moving to a window of no level of it. With TPM_NONOTIFY
// the owner gets no WM_INITMENUPOPUP for the top popup.
UINT trackPopupMenu(HMENU menu, UINT flags, POINT at, HWND owner);

// The open menu a "MNU" window shows, and the level of it, for the state readers.
const PopupMenuTrack* popupMenuTrackOf(HWND window, std::size_t* level);
LRESULT popupMenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace ce::shell
