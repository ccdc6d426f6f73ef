#include "config/editor/KeyListDialog.h"

#include "config/editor/DialogSupport.h"
#include "config/editor/EditorResources.h"
#include "config/editor/GetKeyCodeDialog.h"
#include "config/editor/KeyConfigDialog.h"
#include "config/editor/KeyListRows.h"
#include "config/editor/KeyNames.h"
#include "config/editor/PredefinedCodes.h"
#include "config/editor/SaveAsDialog.h"
#include "shared/CurrentLayout.h"
#include "shared/QuestionBox.h"
#include "shared/Streams.h"
#include "ui/AllKeysSubclass.h"
#include "ui/Exception.h"

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>
#include <ce/menubar.h>
#include <ce/menus.h>
#include <ce/windows.h>

#include <algorithm>

namespace tapvane::editor {
namespace {

// The list's sides lie one border outside the client area and its bottom one border below it; its top
// stays where the template puts it. The border sizes are the device's, so the map is built at run time.
std::span<const vela::AnchorEntry> anchorMap() {
    static const std::array<vela::AnchorEntry, 4> map{{
        {IDC_KEY_LIST, 0, vela::ANCHOR_SET_LEFT | vela::ANCHOR_REF_LEFT, -GetSystemMetrics(SM_CXBORDER)},
        {IDC_KEY_LIST, 0, vela::ANCHOR_SET_RIGHT | vela::ANCHOR_REF_RIGHT, GetSystemMetrics(SM_CXBORDER)},
        {IDC_KEY_LIST, 0, vela::ANCHOR_SET_BOTTOM | vela::ANCHOR_REF_BOTTOM, GetSystemMetrics(SM_CYBORDER)},
        {vela::ANCHOR_END, 0, 0, 0},
    }};
    return map;
}
// The list grows and shrinks with the dialog in both directions; no other control moves.
constexpr vela::ResizeEntry kResize[] = {{IDC_KEY_LIST, vela::RESIZE_SIZE_X | vela::RESIZE_SIZE_Y},
                                         {vela::RESIZE_MARKER, vela::RESIZE_END}};

// Saves the layout under the name; a failure is reported over `owner`, naming the file, and saves
// nothing more.
bool saveOrReport(const KeyLayout& layout, std::u16string_view name, HWND owner) {
    try {
        saveLayout(layout, name);
        return true;
    } catch (const vela::Exception& error) {
        std::u16string file(name);
        try {
            file = layoutPath(name);
        } catch (const vela::Exception&) {
            // Without a documents folder the name alone says which file.
        }
        vela::IOException(error.code(),
                          u"The key layout file " + quotedPath(file) + u" cannot be written: " +
                              writeFailureReason(error) + u".",
                          error.sourceFile().view(), error.line())
            .Report(owner);
        return false;
    }
}

// A current file that did not read, or was written by a later version, holds what this program cannot
// show: it is written over only when the user says so.
bool mayReplace(std::u16string_view name, const LayoutFileState& fileState, HWND owner) {
    if (fileState.mayWriteFreely()) return true;
    std::u16string path;
    try {
        path = layoutPath(name);
    } catch (const vela::Exception&) {
        return true; // no folder, no file to lose: the save reports it
    }
    const vela::String question =
        fileState.failure
            ? vela::String::format(u"The key layout file %s could not be read. Replace it with the key list shown?",
                                   {quotedPath(path)})
            : vela::String::format(u"The key layout file %s was written by a later version of Tapvane Lite "
                                   u"(version %u). Replace it with a version-1 file of the key list shown?",
                                   {quotedPath(path), static_cast<std::uint64_t>(fileState.laterVersion)});
    return askYesNo(owner, question.view());
}

} // namespace

KeyListDialog::KeyListDialog(HINSTANCE instance, KeyLayout& layout, CommandSender& service)
    : FullScreenDialog(instance, IDD_KEY_LIST), layout_(layout), source_(layout), service_(service) {}

std::optional<LRESULT> KeyListDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog();
    case WM_COMMAND:
        if (!onCommand(LOWORD(wParam))) return std::nullopt;
        return 0;
    case WM_NOTIFY:
        if (lParam == 0) return std::nullopt;
        return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_INITMENUPOPUP:
        // Only the "Menu" softkey's own popup; its submenus (Predefined Codes) are left as they are.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != IDR_KEY_LIST_MENUBAR) return std::nullopt;
        onInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    default:
        return std::nullopt;
    }
}

LRESULT KeyListDialog::onInitDialog() {
    // 1.
    createSoftkeyBar(hwnd(), instance(), IDR_KEY_LIST_MENUBAR);
    InitFullScreen(anchorMap(), kResize);
    removeModalFrame(hwnd());
    // 2.
    HWND list = GetDlgItem(hwnd(), IDC_KEY_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (std::size_t i = 0; i < kKeyListColumns.size(); ++i) {
        std::u16string title(kKeyListColumns[i].title);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = kKeyListColumns[i].width;
        column.pszText = title.data();
        column.iSubItem = static_cast<int>(i);
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    refreshRows();
    // 3.
    vela::AllKeysSubclass::Attach(list, vela::AllKeysSubclass::Mode::ListEndsToDialog);
    // 4.
    setCodeText(GetDlgItem(hwnd(), IDC_CODE_EDIT), layout_.shiftKey, CodeType::VKey);
    return TRUE;
}

void KeyListDialog::refreshRows() {
    HWND list = GetDlgItem(hwnd(), IDC_KEY_LIST);
    SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(definedKeyCount(layout_)), 0);
    InvalidateRect(list, nullptr, TRUE);
}

bool KeyListDialog::onCommand(WORD id) {
    switch (id) {
    case IDOK:
    case vela::IDM_SHELL_DONE:
        onOk();
        return true;
    case IDM_ADD_NEW:
        onAddNew();
        return true;
    case IDM_DELETE_SELECTED:
        onDeleteSelected();
        return true;
    case IDM_KEY_LIST_GET_KEY_CODE:
        getKeyCodeIntoFocusedField(instance(), service_);
        return true;
    case IDM_SAVE_AS:
        onSaveAs();
        return true;
    default:
        if (!isPredefinedCodeCommand(id)) return false;
        insertPredefinedCode(predefinedCodes_, id, GetFocus());
        return true;
    }
}

std::optional<LRESULT> KeyListDialog::onNotify(const NMHDR& header) {
    if (header.idFrom != IDC_KEY_LIST) return std::nullopt;
    switch (header.code) {
    case LVN_GETDISPINFOW:
        onGetDispInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
        return 0;
    case LVN_ITEMACTIVATE:
        onEditRow(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
        return 0;
    case LVN_KEYDOWN:
        // The list keeps every key, Back too; Back still cancels, as everywhere on the device.
        if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_ESCAPE)
            PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void KeyListDialog::onGetDispInfo(NMLVDISPINFOW& info) const {
    LVITEMW& cell = info.item;
    // Only requests for text are answered.
    if ((cell.mask & LVIF_TEXT) == 0 || cell.pszText == nullptr || cell.cchTextMax <= 0) return;
    if (cell.iSubItem < 0 || cell.iSubItem >= static_cast<int>(kKeyListColumns.size())) return;
    const std::u16string text =
        cellText(layout_, rowToKey(layout_, cell.iItem), static_cast<KeyListColumnId>(cell.iSubItem));
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(cell.cchTextMax - 1));
    std::copy_n(text.begin(), length, cell.pszText);
    cell.pszText[length] = u'\0';
}

void KeyListDialog::onInitMenuPopup(HMENU popup) {
    // Only the "Shift Key:" field takes a captured or predefined code here.
    const UINT enable =
        MF_BYPOSITION | (GetFocus() == GetDlgItem(hwnd(), IDC_CODE_EDIT) ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(popup, kKeyListGetKeyCodePosition, enable);
    EnableMenuItem(popup, kKeyListPredefinedCodesPosition, enable);
    predefinedCodes_ = GetSubMenu(popup, kKeyListPredefinedCodesPosition);
}

void KeyListDialog::onAddNew() {
    // 1, 2.
    KeyEntry entry = freshKeyEntry();
    KeyConfigDialog dialog(instance(), entry, service_);
    if (dialog.Run(hwnd()) != IDOK) return;
    // 3. The new row takes its place in the row order; the selection stays where it was.
    storeKeyEntry(layout_, std::move(entry));
    refreshRows();
}

void KeyListDialog::onEditRow(int row) {
    // 1.
    const KeyRef edited = rowToKey(layout_, row);
    if (!layout_.defined(edited.set, edited.vk)) return;
    KeyEntry entry = keyEntryOf(layout_, edited);
    // 2.
    KeyConfigDialog dialog(instance(), entry, service_);
    if (dialog.Run(hwnd()) != IDOK) return;
    // 3, 4. A key stored elsewhere has moved; one without a key code has been removed.
    const std::optional<KeyRef> stored = storeKeyEntry(layout_, std::move(entry));
    if (stored != edited)
        layout_.keyType[static_cast<std::size_t>(edited.set)][static_cast<std::size_t>(edited.vk)] = 0;
    // 5.
    refreshRows();
}

void KeyListDialog::onDeleteSelected() {
    const auto row = static_cast<int>(SendMessageW(GetDlgItem(hwnd(), IDC_KEY_LIST), LVM_GETNEXTITEM,
                                                   static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (row < 0) return;
    const KeyRef key = rowToKey(layout_, row);
    // The key's codes, texts and fake key stay in the tables; an undefined key shows and saves none of them.
    layout_.keyType[static_cast<std::size_t>(key.set)][static_cast<std::size_t>(key.vk)] = 0;
    refreshRows();
}

void KeyListDialog::onSaveAs() {
    // The copy is saved with the shift key it had when the dialog opened; the current file does not change.
    std::u16string name;
    SaveAsDialog dialog(instance(), name);
    dialog.Run(GetActiveWindow());
    if (!name.empty()) saveOrReport(layout_, name, hwnd());
}

void KeyListDialog::onOk() {
    // 1.
    source_ = layout_;
    // 2. An empty or unreadable text makes the selection modifier Caps Lock.
    const std::int32_t shiftKey = parseCode(fieldText(GetDlgItem(hwnd(), IDC_CODE_EDIT)));
    source_.shiftKey = shiftKey == kInvalidCode ? 0 : static_cast<std::uint8_t>(shiftKey);
    // 3.
    EndDialog(hwnd(), IDOK);
}

void editKeyMapping(HINSTANCE instance, KeyLayout& layout, std::u16string_view currentLayoutName,
                    CommandSender& service, LayoutFileState& fileState) {
    HWND owner = GetActiveWindow();
    // The list shows the layout in effect, not the file's keys, which did not read.
    if (fileState.failure) fileState.failure->Report(owner);
    KeyListDialog dialog(instance, layout, service);
    if (dialog.Run(owner) != IDOK) return;
    if (!currentLayoutName.empty() && !mayReplace(currentLayoutName, fileState, owner)) return;
    // Without a current file nothing is written, and the service, sent the folder, keeps its layout.
    if (!saveOrReport(layout, currentLayoutName, owner)) return;
    if (!currentLayoutName.empty()) fileState = {};
    try {
        sendLoadLayout(service, layoutPath(currentLayoutName));
    } catch (const vela::Exception&) {
        // Without a documents folder there is no path to send; the service keeps its layout.
    }
}

} // namespace tapvane::editor
