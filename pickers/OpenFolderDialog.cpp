/*
 * Lets the user pick one folder from a tree and hands its path back through a string the caller
 * owns. WM_INITDIALOG fills the tree and moves it to the starting folder; from then on the tree's
 * notifications drive the dialog. The softkey, OK, a double click and the action key all end in
 * Select, while Cancel is not answered here.
 */
#include "pickers/OpenFolderDialog.h"

#include "pickers/FolderTree.h"
#include "pickers/PickerResources.h"
#include "ui/AllKeysSubclass.h"

#include <ce/windows.h>

#include <array>

namespace vela {
namespace {

constexpr std::array<AnchorEntry, 1> kAnchorMap{{{ANCHOR_END, 0, 0, 0}}};
constexpr std::array<ResizeEntry, 2> kResizeMap{{
    {IDC_FOLDER_TREE, RESIZE_SIZE_X | RESIZE_SIZE_Y},
    {RESIZE_MARKER, RESIZE_END},
}};

} // namespace

// The starting folder is copied, but the result is kept as a reference, so the caller's string
// must outlive the dialog.
OpenFolderDialog::OpenFolderDialog(const String& initialFolder, String& result)
    : PickerDialog(IDD_OPEN_FOLDER), initialFolder_(initialFolder), result_(result) {}

std::optional<LRESULT> OpenFolderDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND:
        if (LOWORD(wParam) == IDM_SELECT || LOWORD(wParam) == IDOK) {
            Select();
            return 1;
        }
        return std::nullopt;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    default: return std::nullopt;
    }
}

LRESULT OpenFolderDialog::OnInitDialog() {
    // 1. and 2.
    CreateMenuBar(0);
    InitPicker(kAnchorMap, kResizeMap);
    // 3. The first level of folders, and 4. the caller's folder as the caller wrote it.
    HWND tree = item(IDC_FOLDER_TREE);
    ResetFolderTree(tree);
    SelectTreePath(tree, initialFolder_.view());
    // 5.
    AllKeysSubclass::Attach(tree);
    return TRUE;
}

LRESULT OpenFolderDialog::OnNotify(const NMHDR& header) {
    if (header.idFrom != static_cast<UINT_PTR>(IDC_FOLDER_TREE)) return 0;
    if (IsBackKeyNotification(header)) {
        // Posted, not sent, so that the tree finishes its key message before the dialog closes.
        PostMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    switch (header.code) {
    // The result goes back to the tree, where a nonzero value stops the item from expanding.
    case TVN_ITEMEXPANDINGW: return ExpandFolderItem(reinterpret_cast<const NMTREEVIEWW&>(header));
    case NM_DBLCLK:
    case NM_RETURN: Select(); return 1;
    case kAnsweredNotification: return 1;
    default: return 0;
    }
}

void OpenFolderDialog::Select() {
    HWND tree = item(IDC_FOLDER_TREE);
    auto selected = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    // Without a selection the dialog stays open and the caller's string is left as it was.
    if (selected == nullptr) return;
    TreeItemPath(tree, selected, result_);
    EndDialog(hwnd(), 1);
}

} // namespace vela
