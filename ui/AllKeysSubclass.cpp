/*
 * Replaces a control's window procedure so that its answer to WM_GETDLGCODE claims all keys.
 * Attach stores the former procedure and the mode as window properties, and subclassProc reads
 * them back for each message, so no object has to outlive the control. In ListEndsToDialog mode
 * the key is first checked against the ends of the list or tree. Detach undoes everything, on
 * request or at WM_NCDESTROY.
 */
#include "ui/AllKeysSubclass.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/keyboard.h>
#include <ce/windows.h>

#include <string_view>

namespace vela {
namespace {

// The control's own procedure and the mode, kept as window properties of the control.
constexpr char16_t kProcProperty[] = u"vela.AllKeys.Proc";
constexpr char16_t kModeProperty[] = u"vela.AllKeys.Mode";

WNDPROC ownProc(HWND control) {
    return reinterpret_cast<WNDPROC>(GetPropW(control, kProcProperty));
}

// A missing property reads as null, which is the value of KeepAll.
AllKeysSubclass::Mode modeOf(HWND control) {
    return static_cast<AllKeysSubclass::Mode>(
        reinterpret_cast<std::uintptr_t>(GetPropW(control, kModeProperty)));
}

bool isTree(HWND control) {
    char16_t className[32] = {};
    GetClassNameW(control, className, 32);
    return std::u16string_view(className) == WC_TREEVIEW;
}

HTREEITEM treeItem(HWND tree, UINT relation, HTREEITEM from) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
}

// A tree's ends are its first item and its last item shown; an empty tree is all ends.
bool leavesTree(HWND tree, WPARAM key) {
    const HTREEITEM first = treeItem(tree, TVGN_ROOT, nullptr);
    if (first == nullptr) return true;
    const HTREEITEM selected = treeItem(tree, TVGN_CARET, nullptr);
    if (selected == nullptr) return false;
    // Down asks for the next item shown, so children under a collapsed last item do not count as
    // further items.
    return key == VK_UP ? selected == first : treeItem(tree, TVGN_NEXTVISIBLE, selected) == nullptr;
}

// True for a key-down of Up or Down that would take the focus past an end of the list.
bool leavesList(HWND list, const MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN || (msg->wParam != VK_UP && msg->wParam != VK_DOWN))
        return false;
    if (isTree(list)) return leavesTree(list, msg->wParam);
    const LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    if (count <= 0) return true;
    const LRESULT focused =
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0));
    // Of 5 rows, Up leaves from row 0 and Down from row 4. With no focused row the answer is -1,
    // which matches neither end, so the list keeps the key.
    return msg->wParam == VK_UP ? focused == 0 : focused == count - 1;
}

LRESULT subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before the switch because Detach removes the property, and WM_NCDESTROY must still
    // reach the control's own procedure afterwards.
    const WNDPROC own = ownProc(hwnd);
    if (own == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        if (modeOf(hwnd) == AllKeysSubclass::Mode::ListEndsToDialog &&
            leavesList(hwnd, reinterpret_cast<const MSG*>(lParam)))
            return 0;
        return CallWindowProcW(own, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_NCDESTROY:
        AllKeysSubclass::Detach(hwnd);
        return CallWindowProcW(own, hwnd, message, wParam, lParam);
    default:
        return CallWindowProcW(own, hwnd, message, wParam, lParam);
    }
}

} // namespace

bool AllKeysSubclass::Attach(HWND control, Mode mode) {
    // A second Attach would store subclassProc as the control's own procedure, and it would then
    // call itself without end.
    if (!IsWindow(control) || ownProc(control) != nullptr) return false;
    const LONG_PTR previous =
        SetWindowLongPtrW(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc));
    if (previous == 0) return false;
    SetPropW(control, kProcProperty, reinterpret_cast<HANDLE>(previous));
    SetPropW(control, kModeProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(mode)));
    return true;
}

bool AllKeysSubclass::Detach(HWND control) {
    const WNDPROC own = ownProc(control);
    if (own == nullptr) return false;
    // The procedure goes back first, so that subclassProc is no longer in place when its
    // properties vanish.
    SetWindowLongPtrW(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    RemovePropW(control, kProcProperty);
    RemovePropW(control, kModeProperty);
    return true;
}

} // namespace vela
