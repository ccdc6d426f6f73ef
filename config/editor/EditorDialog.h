// FIXME: stands in for the shared FullScreenDialog until it is there: runs a dialog template modally and
// forwards its messages to the dialog object.
#pragma once

#include <ce/dialogs.h>
#include <ce/windows.h>

#include <optional>

namespace tapvane::editor {

class EditorDialog {
public:
    virtual ~EditorDialog() = default;
    // Runs the dialog modally; the value that ended it, or -1 when it could not be created.
    INT_PTR Run(HWND owner);
    HWND hwnd() const { return hwnd_; }

protected:
    EditorDialog(HINSTANCE instance, WORD templateId) : instance_(instance), templateId_(templateId) {}
    // The dialog's own handling; nothing leaves the message to the common processing.
    virtual std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    HINSTANCE instance() const { return instance_; }
    HWND item(int id) const { return GetDlgItem(hwnd_, id); }

private:
    static INT_PTR dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> commonMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance_;
    WORD templateId_;
    HWND hwnd_ = nullptr;
};

} // namespace tapvane::editor
