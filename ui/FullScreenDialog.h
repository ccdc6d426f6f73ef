// What every full-screen modal dialog of the configuration program and the picker library shares: the run
// from a template, the initialisation that places the controls and makes the dialog cover the screen, and
// the answers to the messages that the dialog's own handler leaves alone.
//
// A dialog derives from FullScreenDialog, keeps its anchor and resize maps as tables, and answers its own
// messages in HandleMessage:
//
//     class SaveAsDialog : public vela::FullScreenDialog {
//     public:
//         explicit SaveAsDialog(HINSTANCE instance) : FullScreenDialog(instance, IDD_SAVE_AS) {}
//     protected:
//         std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
//             switch (message) {
//             case WM_INITDIALOG: return OnInitDialog();   // creates the menu bar, then InitFullScreen
//             case WM_COMMAND: return OnCommand(LOWORD(wParam));  // std::nullopt for 1 and 2
//             default: return std::nullopt;
//             }
//         }
//     };
//     const INT_PTR result = SaveAsDialog(instance).Run(GetActiveWindow());
#pragma once

#include "ui/AnchorMap.h"
#include "ui/ResizeMap.h"

#include <ce/dialogs.h>
#include <ce/types.h>

#include <optional>
#include <span>

namespace vela {

// The shell's menu commands for the Done and Cancel of a full-screen dialog.
inline constexpr UINT IDM_SHELL_DONE = 0xE790;   // 59280, ends the dialog with IDOK
inline constexpr UINT IDM_SHELL_CANCEL = 0xE791; // 59281, ends the dialog with IDCANCEL

// SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN.
inline constexpr DWORD kFullScreenDialogFlags = 13;

class FullScreenDialog {
public:
    FullScreenDialog(const FullScreenDialog&) = delete;
    FullScreenDialog& operator=(const FullScreenDialog&) = delete;

    // Creates the dialog from its template as a modal dialog owned by `owner` and runs it; answers the value
    // passed to EndDialog, or -1 when the dialog could not be created.
    INT_PTR Run(HWND owner);
    // The same over a template the caller loaded itself (a library's own, through FindResourceW and
    // LoadResource).
    INT_PTR RunIndirect(HWND owner, LPCDLGTEMPLATEW dialogTemplate);

    // The dialog window while it runs, null before and after.
    HWND hwnd() const { return hwnd_; }

protected:
    FullScreenDialog(HINSTANCE instance, WORD templateId);
    virtual ~FullScreenDialog();

    // The dialog's own answer to a message: a result (the message is handled, DWL_MSGRESULT is set; for
    // WM_INITDIALOG the value says whether the dialog sets the focus), or std::nullopt to leave the
    // message to the shared behaviour below, which the handler may also do after acting on it (a handler
    // of IDOK that stores its fields and then lets the dialog end).
    virtual std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // The initialisation, called from the dialog's WM_INITDIALOG after it made its menu bar: applies the
    // anchor map, sets up the resize map (WS_CLIPCHILDREN on the dialog, WS_EX_DLGMODALFRAME too unless it is
    // a child window), then makes the dialog full screen with SHInitDialog(kFullScreenDialogFlags), whose
    // new size the resize map lays out.
    void InitFullScreen(std::span<const AnchorEntry> anchors, std::span<const ResizeEntry> resize);

    HINSTANCE instance() const { return instance_; }
    const ResizeLayout& resizeLayout() const { return resizeLayout_; }

private:
    static INT_PTR DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // The shared behaviour; false for a message that goes on to the default dialog processing.
    bool HandleShared(UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance_;
    WORD templateId_;
    HWND hwnd_ = nullptr;
    SHACTIVATEINFO activateInfo_{};
    ResizeLayout resizeLayout_;
};

} // namespace vela
