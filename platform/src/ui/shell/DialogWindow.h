#pragma once

#include <ce/dialogs.h>
#include <ce/windows.h>

#include <memory>
#include <vector>

namespace ce::shell {

enum class DialogRun { Modeless, Modal, Page };

// What the device keeps for each dialog window besides the window itself.
struct DialogState {
    DLGPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DialogRun run = DialogRun::Modeless;
    WORD templateId = 0;
    bool ended = false;
    INT_PTR result = 0;
    int defaultId = IDOK;
    HWND lastFocus = nullptr; // the control that had the focus when the dialog was last deactivated
    DWORD fullScreenFlags = 0; // SHIDIF_* given to SHInitDialog
};

std::shared_ptr<DialogState> dialogState(HWND dialog);
LRESULT dialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Builds the dialog window and its controls from the template and runs WM_INITDIALOG; null when a
// control's class is missing or the window cannot be made. A page is a child placed at `pageRect`.
HWND createDialogWindow(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc,
                        LPARAM initParam, DialogRun run, const RECT* pageRect = nullptr);

// The direct children of a dialog in their order, which is the template's order and the tab order.
std::vector<HWND> dialogChildren(HWND dialog);
void focusFirstTabStop(HWND dialog);

// The dialog manager's keys for a key-down that reaches `dialog` or one of its controls: Up and Down move
// the focus, Action presses the focused button or sends the default command, Back sends IDCANCEL to
// `cancelTarget`. True when the key was taken; false when it belongs to the control.
bool handleDialogKey(HWND dialog, const MSG& msg, HWND cancelTarget);

} // namespace ce::shell
