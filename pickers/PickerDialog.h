// What the three pickers share beyond the full-screen dialog: a run over the library's own template, the
// softkey bar 101, and the initialisation that leaves the dialog without its modal frame.
#pragma once

#include "ui/FullScreenDialog.h"
#include "ui/String.h"

#include <ce/commctrl.h>

namespace vela {

// The library's module instance, recorded when a process attaches.
HINSTANCE PickerInstance();
void SetPickerInstance(HINSTANCE instance);

class PickerDialog : public FullScreenDialog {
public:
    // Runs the dialog modally over the template loaded from the library's resources, owned by the calling
    // thread's active window; the dialog's end code, or -1 when it could not be created.
    INT_PTR RunPicker();

protected:
    explicit PickerDialog(WORD templateId) : FullScreenDialog(PickerInstance(), templateId), templateId_(templateId) {}

    // The softkey bar 101: "Select" and "Cancel".
    void CreateMenuBar(DWORD flags);
    // The full-screen initialisation, after which the dialog drops WS_EX_DLGMODALFRAME again.
    void InitPicker(std::span<const AnchorEntry> anchors, std::span<const ResizeEntry> resize);
    HWND item(int id) const { return GetDlgItem(hwnd(), id); }

private:
    WORD templateId_;
};

// Back cancels on the device, but a tree or list that keeps every key takes Back too: true for its key-down
// notification (TVN_KEYDOWN, LVN_KEYDOWN) of Back, which the picker then answers as Cancel.
bool IsBackKeyNotification(const NMHDR& header);

// A text of a tree item, of any length: the buffer doubles until the text fits with room to spare.
String TreeItemText(HWND tree, HTREEITEM item);
// Strings that compare equal without regard to case, as the device compares paths.
bool SamePath(std::u16string_view a, std::u16string_view b);

} // namespace vela
