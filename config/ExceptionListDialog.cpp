#include "config/ExceptionListDialog.h"

#include "config/ExceptionListResources.h"
#include "shared/TextCase.h"
#include "ui/AllKeysSubclass.h"

#include <ce/commctrl.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>
#include <ce/locale.h>
#include <ce/menubar.h>
#include <ce/modules.h>
#include <ce/shellicons.h>
#include <ce/windows.h>

#include <array>

namespace tapvane::config {
namespace {

constexpr DWORD kListExtendedStyle = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT; // 0x24
constexpr int kNameWidth = 120;
constexpr int kPathWidth = 300;
constexpr int kTextMax = MAX_PATH;
// The notification the device's lists send that the dialog answers with 1.
constexpr UINT kAnsweredNotification = static_cast<UINT>(-50);
// A row's check box is ticked unless its state image is 1.
constexpr UINT kUncheckedImage = 1;

// The configuration program's own path, fetched once for the whole run.
const std::u16string& ownPath() {
    static const std::u16string path = [] {
        char16_t buffer[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, buffer, MAX_PATH);
        return std::u16string(buffer);
    }();
    return path;
}

} // namespace

ExceptionListDialog::ExceptionListDialog(HINSTANCE instance, vela::StringArray& exceptions,
                                         vela::PickProgramsProc pickPrograms)
    : FullScreenDialog(instance, IDD_EXCEPTION_LIST), exceptions_(exceptions), pickPrograms_(pickPrograms) {}

HWND ExceptionListDialog::list() const { return GetDlgItem(hwnd(), IDC_EXCEPTION_LIST); }

std::optional<LRESULT> ExceptionListDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND: return OnCommand(LOWORD(wParam));
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.idFrom != IDC_EXCEPTION_LIST) return std::nullopt;
        if (header.code == kAnsweredNotification) return 1;
        // The list keeps every key, Back too; Back still cancels, as everywhere on the device.
        if (header.code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_ESCAPE)
            PostMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

LRESULT ExceptionListDialog::OnInitDialog() {
    // 1. The menu bar.
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = hwnd();
    bar.nToolBarId = IDR_EXCEPTION_LIST_MENUBAR;
    bar.hInstRes = instance();
    SHCreateMenuBar(&bar);
    // 2. The list's bottom border just below the dialog's bottom edge; the list grows with the dialog.
    const std::array<vela::AnchorEntry, 2> anchors{{
        {IDC_EXCEPTION_LIST, 0, vela::ANCHOR_SET_BOTTOM | vela::ANCHOR_REF_BOTTOM, GetSystemMetrics(SM_CYBORDER)},
        {vela::ANCHOR_END, 0, 0, 0},
    }};
    constexpr std::array<vela::ResizeEntry, 2> resize{{
        {IDC_EXCEPTION_LIST, vela::RESIZE_SIZE_X | vela::RESIZE_SIZE_Y},
        {vela::RESIZE_MARKER, vela::RESIZE_END},
    }};
    InitFullScreen(anchors, resize);
    // 3.
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd(), GWL_EXSTYLE));
    SetWindowLongW(hwnd(), GWL_EXSTYLE, static_cast<LONG>(exStyle & ~WS_EX_DLGMODALFRAME));
    // 4. Check boxes, the two columns and the system's small icons.
    SendMessageW(list(), LVM_SETEXTENDEDLISTVIEWSTYLE, kListExtendedStyle, kListExtendedStyle);
    const std::array<std::pair<const char16_t*, int>, 2> columns{{{u"Name", kNameWidth}, {u"Path", kPathWidth}}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = columns[i].second;
        column.pszText = const_cast<LPWSTR>(columns[i].first);
        column.iSubItem = static_cast<int>(i);
        SendMessageW(list(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    SHFILEINFOW info{};
    const auto images = SHGetFileInfo(u"\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    SendMessageW(list(), LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(images));
    // 5. The stored pairs; a trailing odd entry is no pair.
    for (std::int32_t i = 0; i + 1 < exceptions_.count; i += 2) AddExceptionRow(exceptions_.view(i), exceptions_.view(i + 1));
    // 6. and 7.
    vela::AllKeysSubclass::Attach(list());
    return 1;
}

std::optional<LRESULT> ExceptionListDialog::OnCommand(WORD id) {
    switch (id) {
    case IDM_ADD_EXCEPTION: AddNew(); return 0;
    case IDM_REMOVE_ALL_EXCEPTIONS: RemoveAll(); return 0;
    case IDM_REMOVE_SELECTED_EXCEPTIONS: RemoveSelections(); return 0;
    case IDOK:
        // The rows become the stored list; the shared behaviour then ends the dialog with 1.
        StoreRows();
        return std::nullopt;
    default: return std::nullopt;
    }
}

void ExceptionListDialog::AddNew() {
    // The array is released with its strings whatever the picker answers.
    vela::StringArray picked;
    if (pickPrograms_ == nullptr || pickPrograms_(1, &picked) == 0) return;
    for (std::int32_t i = 0; i < picked.count; ++i) {
        const std::u16string_view entry = picked.view(i);
        const auto nul = entry.find(u'\0');
        if (nul == std::u16string_view::npos) continue;
        AddExceptionRow(entry.substr(0, nul), entry.substr(nul + 1));
    }
}

void ExceptionListDialog::RemoveAll() { SendMessageW(list(), LVM_DELETEALLITEMS, 0, 0); }

void ExceptionListDialog::RemoveSelections() {
    // The ticked rows, not the highlighted one.
    for (auto row = static_cast<int>(SendMessageW(list(), LVM_GETITEMCOUNT, 0, 0)) - 1; row >= 0; --row) {
        const auto state = static_cast<UINT>(SendMessageW(list(), LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
        if ((state & LVIS_STATEIMAGEMASK) >> 12 != kUncheckedImage) SendMessageW(list(), LVM_DELETEITEM, row, 0);
    }
}

void ExceptionListDialog::StoreRows() {
    exceptions_.removeAll();
    const auto rows = static_cast<int>(SendMessageW(list(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        exceptions_.append(vela::String(RowText(row, 0)));
        exceptions_.append(vela::String(RowText(row, 1)));
    }
}

void ExceptionListDialog::AddExceptionRow(std::u16string_view name, std::u16string_view path) {
    // 1.
    if (!IsAcceptableException(path)) return;
    // 2. The path's small system icon; 0 is no icon.
    const std::u16string pathText(path);
    SHFILEINFOW info{};
    SHGetFileInfo(pathText.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    // 3. At the top, so a batch ends with its last application first.
    std::u16string nameText(name);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = 0;
    item.pszText = nameText.data();
    item.iImage = info.iIcon == 0 ? -1 : info.iIcon;
    const auto row = static_cast<int>(SendMessageW(list(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) return;
    // 4. The path beside it.
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(pathText.c_str());
    SendMessageW(list(), LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
}

bool ExceptionListDialog::IsAcceptableException(std::u16string_view path) {
    if (equalsIgnoringCase(path, ownPath())) return false;
    const auto rows = static_cast<int>(SendMessageW(list(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
        if (equalsIgnoringCase(RowText(row, 1), path)) return false;
    return true;
}

std::u16string ExceptionListDialog::RowText(int row, int column) const {
    char16_t buffer[kTextMax] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = kTextMax;
    SendMessageW(list(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

} // namespace tapvane::config
