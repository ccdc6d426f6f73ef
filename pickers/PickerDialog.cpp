/*
 * Gives the pickers their common start: the template is found in the library's module and run as a
 * modal dialog, and helpers for derived classes create the softkey bar and go full screen. Free
 * functions read tree items, recognise Back and compare paths.
 */
#include "pickers/PickerDialog.h"

#include "pickers/PickerResources.h"

#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/locale.h>
#include <ce/menubar.h>
#include <ce/windows.h>

#include <vector>

namespace vela {
namespace {

// PickerDialog's constructor reads this value, so it has to be set before a picker is constructed.
HINSTANCE pickerInstance = nullptr;

} // namespace

HINSTANCE PickerInstance() { return pickerInstance; }
void SetPickerInstance(HINSTANCE instance) { pickerInstance = instance; }

INT_PTR PickerDialog::RunPicker() {
    HRSRC found = FindResourceW(instance(), MAKEINTRESOURCEW(templateId_), RT_DIALOG);
    HGLOBAL loaded = found != nullptr ? LoadResource(instance(), found) : nullptr;
    const auto* dialogTemplate = loaded != nullptr ? static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)) : nullptr;
    if (dialogTemplate == nullptr) return -1;
    return RunIndirect(GetActiveWindow(), dialogTemplate);
}

void PickerDialog::CreateMenuBar(DWORD flags) {
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = hwnd();
    bar.dwFlags = flags;
    bar.nToolBarId = IDR_PICKER_MENUBAR;
    bar.hInstRes = instance();
    SHCreateMenuBar(&bar);
}

void PickerDialog::InitPicker(std::span<const AnchorEntry> anchors, std::span<const ResizeEntry> resize) {
    InitFullScreen(anchors, resize);
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd(), GWL_EXSTYLE));
    // Comes after InitFullScreen and clears just the one bit, so that the other extended styles
    // stay.
    SetWindowLongW(hwnd(), GWL_EXSTYLE, static_cast<LONG>(exStyle & ~WS_EX_DLGMODALFRAME));
}

bool IsBackKeyNotification(const NMHDR& header) {
    // The code is checked before the cast, because it tells which structure lies behind the
    // header.
    if (header.code == TVN_KEYDOWN) return reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_ESCAPE;
    if (header.code == LVN_KEYDOWN) return reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_ESCAPE;
    return false;
}

String TreeItemText(HWND tree, HTREEITEM item) {
    std::vector<char16_t> buffer(256);
    for (;;) {
        std::fill(buffer.begin(), buffer.end(), u'\0');
        TVITEMW record{};
        record.mask = TVIF_HANDLE | TVIF_TEXT;
        record.hItem = item;
        record.pszText = buffer.data();
        record.cchTextMax = static_cast<int>(buffer.size());
        if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record))) return String();
        const std::u16string_view text(record.pszText);
        // A text that fills the buffer may have been cut: with a buffer of 256, 254 characters are
        // accepted, while 255 lead to another try with 512.
        if (text.size() < buffer.size() - 1) return String(text);
        buffer.resize(buffer.size() * 2);
    }
}

// Lengths are passed, so the views need no closing NUL. A failed comparison returns 0, not
// CSTR_EQUAL, and counts as different.
bool SamePath(std::u16string_view a, std::u16string_view b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

} // namespace vela
