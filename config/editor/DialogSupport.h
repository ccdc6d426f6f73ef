// What the editor's dialogs do alike when they initialise: their soft-key bar and their frame.
#pragma once

#include <ce/types.h>

namespace tapvane::editor {

// Creates the dialog's soft-key bar from a menu bar resource (none with SHCMBF_EMPTYBAR) and answers it.
HWND createSoftkeyBar(HWND dialog, HINSTANCE instance, WORD menuBarId, DWORD flags = 0);
// Takes WS_EX_DLGMODALFRAME, which the full-screen initialisation gives a top-level dialog, off again.
void removeModalFrame(HWND dialog);

} // namespace tapvane::editor
