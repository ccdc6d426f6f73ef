#include "config/editor/SaveAsDialog.h"

#include "config/editor/DialogSupport.h"
#include "config/editor/EditorResources.h"
#include "config/editor/KeyNames.h"
#include "config/editor/LayoutFileNames.h"

#include <ce/menubar.h>
#include <ce/windows.h>

namespace tapvane::editor {
namespace {

// Every control stays where the template puts it.
constexpr vela::AnchorEntry kAnchors[] = {{vela::ANCHOR_END, 0, 0, 0}};
constexpr vela::ResizeEntry kResize[] = {{vela::RESIZE_MARKER, vela::RESIZE_END}};

} // namespace

SaveAsDialog::SaveAsDialog(HINSTANCE instance, std::u16string& fileName)
    : FullScreenDialog(instance, IDD_SAVE_AS), fileName_(fileName) {
    fileName_.clear();
}

std::optional<LRESULT> SaveAsDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog();
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != vela::IDM_SHELL_DONE) return std::nullopt;
        onOk();
        return 0;
    default:
        return std::nullopt;
    }
}

LRESULT SaveAsDialog::onInitDialog() {
    // An empty bar: the dialog's own buttons are OK and Cancel.
    createSoftkeyBar(hwnd(), instance(), 0, SHCMBF_EMPTYBAR);
    InitFullScreen(kAnchors, kResize);
    removeModalFrame(hwnd());
    return TRUE;
}

void SaveAsDialog::onOk() {
    // Names are taken as typed; an existing file of that name is overwritten without a question.
    fileName_ = saveAsFileName(fieldText(GetDlgItem(hwnd(), IDC_CODE_EDIT)));
    EndDialog(hwnd(), IDOK);
}

} // namespace tapvane::editor
