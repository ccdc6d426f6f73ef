/*
 * Creates a dialog's soft-key bar through the shell and clears one extended window style.
 */
#include "config/editor/DialogSupport.h"

#include <ce/menubar.h>
#include <ce/windows.h>

namespace tapvane::editor {

HWND createSoftkeyBar(HWND dialog, HINSTANCE instance, WORD menuBarId, DWORD flags) {
    SHMENUBARINFO bar{};
    bar.cbSize = SHMENUBARINFO_DEVICE_SIZE;
    bar.hwndParent = dialog;
    bar.dwFlags = flags;
    bar.nToolBarId = menuBarId;
    bar.hInstRes = instance;
    // Null when the shell cannot create the bar.
    return SHCreateMenuBar(&bar) ? bar.hwndMB : nullptr;
}

void removeModalFrame(HWND dialog) {
    // The current style is read first so that its other bits stay as they are.
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE));
    SetWindowLongW(dialog, GWL_EXSTYLE, static_cast<LONG>(exStyle & ~WS_EX_DLGMODALFRAME));
}

} // namespace tapvane::editor
