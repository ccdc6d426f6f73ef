#include "config/editor/SaveAsDialog.h"

#include "config/editor/EditorResources.h"
#include "config/editor/KeyNames.h"
#include "config/editor/LayoutFileNames.h"

#include <ce/menubar.h>

namespace tapvane::editor {

SaveAsDialog::SaveAsDialog(HINSTANCE instance, std::u16string& fileName)
    : EditorDialog(instance, IDD_SAVE_AS), fileName_(fileName) {
    fileName_.clear();
}

std::optional<LRESULT> SaveAsDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return onInitDialog();
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK) return std::nullopt;
        onOk();
        return 0;
    default: return std::nullopt;
    }
}

LRESULT SaveAsDialog::onInitDialog() {
    // An empty bar: the dialog's own buttons are OK and Cancel.
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = hwnd();
    bar.dwFlags = SHCMBF_EMPTYBAR;
    SHCreateMenuBar(&bar);
    SetWindowLongW(hwnd(), GWL_EXSTYLE, GetWindowLongW(hwnd(), GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_DLGMODALFRAME));
    return TRUE;
}

void SaveAsDialog::onOk() {
    // Names are taken as typed; an existing file of that name is overwritten without a question.
    fileName_ = saveAsFileName(fieldText(item(IDC_CODE_EDIT)));
    EndDialog(hwnd(), IDOK);
}

} // namespace tapvane::editor
