#pragma once

#include "ui/shell/MenuBarModel.h"

#include <ce/menubar.h>
#include <ce/windows.h>

#include <memory>

namespace ce::shell {

struct MenuBarState {
    MenuBarModel model;
    HWND owner = nullptr;
    HMENU menu = nullptr;
    bool ownsMenu = false; // a menu loaded from the bar's resource goes with the bar
    DWORD flags = 0;
    WORD backKeyFlags = 0; // SHMBOF_* of SHCMBM_OVERRIDEKEY for VK_TBACK
};

std::shared_ptr<MenuBarState> menuBarState(HWND bar);
LRESULT menuBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Presses button `index` as its softkey would: a plain button sends its command to the owner; a popup
// button first sends WM_INITMENUPOPUP (the popup, the bar's resource id in the low word of lParam), then
// tracks the popup and sends the command chosen. Disabled buttons do nothing.
void pressMenuBarButton(HWND bar, std::size_t index);

} // namespace ce::shell
