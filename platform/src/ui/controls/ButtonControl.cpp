/*
 * Implements the button window class, covering push buttons, check boxes, radio buttons, group
 * boxes and owner-drawn buttons, told apart by the type bits of the window style. proc hands each
 * message to runControl together with the window's Button, and buttonMessage dispatches it. Marks
 * and the pushed look change through setCheck and setPushed, which repaint only on a real change,
 * and click reports to the parent. The describer set up by registerClass exposes the same state
 * for inspection.
 */
#include "ui/controls/ButtonControl.h"

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"
#include "ui/gdi/DeviceGeometry.h"
#include "ui/gdi/Painting.h"

namespace ce::ui::ButtonControl {
namespace {

// The type is not kept here but read from the style each time, since BM_SETSTYLE can change it
// during the window's life.
struct Button {
    LRESULT check = BST_UNCHECKED;
    bool pushed = false;
};

PerWindow<Button>& buttons() {
    static PerWindow<Button> all;
    return all;
}

DWORD typeOf(HWND hwnd) { return styleOf(hwnd) & BS_TYPEMASK; }

bool isCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

const char* kindName(DWORD type) {
    // Indexed by the BS_ type value, so the order must follow those constants: BS_AUTORADIOBUTTON
    // is 9 and finds "autoradio". A type past the end reads as "push".
    static constexpr const char* kNames[] = {"push",     "defpush",   "checkbox",   "autocheckbox",
                                             "radio",    "3state",    "auto3state", "groupbox",
                                             "userbutton", "autoradio", "pushbox",  "ownerdraw"};
    return type < std::size(kNames) ? kNames[type] : "push";
}

// Where the label goes: after the mark of a check box or radio button, along the top edge of a group box
// (from kGroupLabelInset), in the middle of a push button.
constexpr LONG kGroupLabelInset = 8;

RECT labelRect(HWND hwnd, DWORD type) {
    const SIZE size = clientSize(hwnd);
    if (isCheckType(type)) return {kCheckMarkSize + kCheckMarkGap, 0, size.cx, size.cy};
    // The inset applies on both sides: in a box 100 wide the label runs from 8 to 92.
    if (type == BS_GROUPBOX) return {kGroupLabelInset, 0, size.cx - kGroupLabelInset, kLineHeight};
    return {0, 0, size.cx, size.cy};
}

// A label stays on one line unless BS_MULTILINE lets it wrap between words.
UINT labelFormat(HWND hwnd, DWORD type) {
    const UINT lines = hasStyle(hwnd, BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    if (isCheckType(type)) return DT_LEFT | DT_VCENTER | lines;
    // A group box label stays on one line even with BS_MULTILINE, as its rectangle is one line
    // high.
    if (type == BS_GROUPBOX) return DT_LEFT | DT_SINGLELINE;
    return DT_CENTER | DT_VCENTER | lines;
}

void setCheck(HWND hwnd, Button& b, LRESULT check) {
    // Types without a mark ignore the call, so BM_SETCHECK on a push button changes nothing.
    if (!isCheckType(typeOf(hwnd)) || b.check == check) return;
    b.check = check;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The mark changes before the parent is told, so a parent that sends BM_GETCHECK while handling
// BN_CLICKED gets the new value. The types without AUTO only notify and leave the mark to the
// program.
void click(HWND hwnd, Button& b) {
    switch (typeOf(hwnd)) {
    case BS_AUTOCHECKBOX: setCheck(hwnd, b, b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
    case BS_AUTO3STATE: setCheck(hwnd, b, (b.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON: setCheck(hwnd, b, BST_CHECKED); break;
    default: break;
    }
    commandToParent(hwnd, BN_CLICKED);
}

void setPushed(HWND hwnd, Button& b, bool pushed) {
    if (b.pushed == pushed) return;
    b.pushed = pushed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT dialogCode(HWND hwnd) {
    DWORD type = typeOf(hwnd);
    if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    // Answering as static keeps dialog code from treating the frame as a button.
    if (type == BS_GROUPBOX) return DLGC_STATIC;
    return DLGC_BUTTON;
}

void paint(HWND hwnd, const Button& b) {
    PAINTSTRUCT ps;
    // Called for every type, even those that draw nothing below, because it validates the update
    // area; without that WM_PAINT would keep coming back.
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    if (typeOf(hwnd) == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(controlIdOf(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (b.pushed ? ODS_SELECTED : 0) | (GetFocus() == hwnd ? ODS_FOCUS : 0) |
                         (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        item.hwndItem = hwnd;
        item.hDC = dc;
        GetClientRect(hwnd, &item.rcItem);
        if (HWND parent = GetParent(hwnd))
            SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
    EndPaint(hwnd, &ps);
}

// Space clicks on release, not on press. Key repeat is harmless because setPushed ignores an
// unchanged state, and a release without a matching press does nothing.
LRESULT onKey(HWND hwnd, Button& b, UINT message, WPARAM key) {
    if (key != VK_SPACE) return DefWindowProcW(hwnd, message, key, 0);
    if (message == WM_KEYDOWN) {
        setPushed(hwnd, b, true);
    } else if (b.pushed) {
        // Let go before the click, so the parent finds the button up while it handles BN_CLICKED.
        setPushed(hwnd, b, false);
        click(hwnd, b);
    }
    return 0;
}

LRESULT buttonMessage(HWND hwnd, Button& b, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: return dialogCode(hwnd);
    case BM_GETCHECK: return b.check;
    // A value above BST_INDETERMINATE, such as 5, is stored as unchecked.
    case BM_SETCHECK: setCheck(hwnd, b, static_cast<LRESULT>(wParam) > BST_INDETERMINATE ? BST_UNCHECKED
                                                                                       : static_cast<LRESULT>(wParam));
        return 0;
    // The parts use separate bits: checked, pushed and focused together give 1 | 4 | 8 = 13.
    case BM_GETSTATE: return b.check | (b.pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE: setPushed(hwnd, b, wParam != FALSE); return 0;
    case BM_SETSTYLE:
        // Replaces only the low 16 bits, where the BS_ styles live; window styles such as
        // WS_VISIBLE in the upper half stay as they are.
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((styleOf(hwnd) & ~0xFFFFu) | (wParam & 0xFFFF)));
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK: click(hwnd, b); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: return onKey(hwnd, b, message, wParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Losing the focus cancels a press in progress, so releasing space afterwards does not
        // click.
        if (message == WM_KILLFOCUS) setPushed(hwnd, b, false);
        if (hasStyle(hwnd, BS_NOTIFY)) commandToParent(hwnd, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_SETTEXT: {
        // The default handler stores the text first; the repaint then erases the old label and
        // shows the new one.
        LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    case WM_PAINT: paint(hwnd, b); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return runControl(buttons(), hwnd, message, wParam, lParam, true,
                      [&](Button& b) { return buttonMessage(hwnd, b, message, wParam, lParam); });
}

void registerClass() {
    registerControlClass(WC_BUTTON, proc);
    inspect::registerDescriber(WC_BUTTON, [](HWND hwnd, nlohmann::json& state) {
        std::shared_ptr<Button> b = buttons().find(hwnd);
        // A window with no Button leaves `state` untouched.
        if (!b) return;
        DWORD type = typeOf(hwnd);
        state["kind"] = kindName(type);
        state["check"] = b->check;
        state["pushed"] = b->pushed;
        // The parent decides what an owner-drawn button shows, so its picture is reported instead
        // of its text lines.
        if (type == BS_OWNERDRAW) state["picture"] = pictureOf(hwnd);
        else state["lines"] = windowTextLines(hwnd, labelRect(hwnd, type), labelFormat(hwnd, type));
    });
}

} // namespace ce::ui::ButtonControl
