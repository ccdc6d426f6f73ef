// Putting a procedure of the editor in front of a control's own: the control's previous procedure and the
// editor's object for it are kept in window properties, so that any number of controls can be subclassed.
#pragma once

#include <ce/windows.h>

namespace tapvane::editor {

// Installs `proc` on the control; `data` is what `subclassData` answers inside it.
void subclassControl(HWND control, WNDPROC proc, void* data);
// Gives the control its previous procedure back and forgets the data.
void removeSubclass(HWND control);
void* subclassData(HWND control);
// The control's own processing of a message; on WM_DESTROY the subclass is removed first.
LRESULT callPreviousProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tapvane::editor
