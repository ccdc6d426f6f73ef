// The dialog window class: building a dialog from its template, the dialog procedure's answers, the
// default dialog processing and the dialog manager's keys.
#include "ui/shell/DialogWindow.h"

#include "ui/shell/DialogNavigation.h"
#include "ui/shell/ShellClasses.h"
#include "ui/shell/ShellGeometry.h"
#include "ui/shell/SoftkeyRouting.h"
#include "ui/shell/WindowStates.h"

#include <ce/controls.h>
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>

namespace ce::shell {
namespace {

// State lives here from WM_CREATE until just after the procedure has seen WM_DESTROY. A lookup
// outside that span finds nothing, and callers take that to mean the window is not a dialog.
WindowStates<DialogState> dialogs;

// Messages whose answer is the dialog procedure's own return value rather than DWL_MSGRESULT.
bool answersDirectly(UINT message) {
    constexpr UINT WM_QUERYDRAGICON = 0x0037, WM_COMPAREITEM = 0x0039, WM_VKEYTOITEM = 0x002E,
                   WM_CHARTOITEM = 0x002F, WM_CTLCOLORFIRST = 0x0132, WM_CTLCOLORLAST = 0x0138;
    return message == WM_INITDIALOG || message == WM_QUERYDRAGICON || message == WM_COMPAREITEM ||
           message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           (message >= WM_CTLCOLORFIRST && message <= WM_CTLCOLORLAST);
}

// Entry i describes children[i], so an index from nextTabStop can be used on the child list
// directly. Skipping a child here would break that.
std::vector<TabStopView> tabStopViews(const std::vector<HWND>& children) {
    std::vector<TabStopView> views;
    for (HWND child : children) {
        const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        // The control's own flags count, not its parents': a dialog being built is not shown yet.
        views.push_back({(style & WS_TABSTOP) != 0, (style & WS_VISIBLE) != 0, (style & WS_DISABLED) == 0});
    }
    return views;
}

// The IsChild test maps a window nested inside a control to the direct child that holds it. A
// window outside the dialog, or the dialog itself, gives -1, which nextTabStop reads as starting
// from an end.
int indexOf(const std::vector<HWND>& children, HWND hwnd) {
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i] == hwnd || IsChild(children[i], hwnd)) return static_cast<int>(i);
    return -1;
}

// When `from` is the dialog itself, Down lands on the first tab stop and Up on the last. With no
// tab stop at all the focus stays where it is.
void moveFocus(HWND dialog, HWND from, bool previous) {
    HWND next = GetNextDlgTabItem(dialog, from, previous ? TRUE : FALSE);
    if (next) SetFocus(next);
}

// Back in a text field erases, as on the phone: the character before the caret while the field has text.
// Only a fresh press of Back on an empty field cancels, so holding Back to erase a field never closes the
// dialog once the field is empty.
enum class BackPress { Erase, Swallow, Cancel };

// Bit 30 of the key data is set on auto-repeat. Holding Back on "ab" erases b, then a, and the
// next repeat is swallowed; after a release, a new press finds the field empty with the bit clear
// and cancels. A disabled or read-only field has nothing to erase, so there Back cancels at once.
BackPress backPress(HWND focus, LRESULT dlgCode, LPARAM keyData) {
    constexpr LPARAM KEY_WAS_DOWN = LPARAM{1} << 30;
    const bool textField = (dlgCode & DLGC_HASSETSEL) && IsWindowEnabled(focus) &&
                           !(GetWindowLongW(focus, GWL_STYLE) & ES_READONLY);
    if (!textField) return BackPress::Cancel;
    if (GetWindowTextLengthW(focus) > 0) return BackPress::Erase;
    return (keyData & KEY_WAS_DOWN) ? BackPress::Swallow : BackPress::Cancel;
}

// The id is asked for by message, so the dialog procedure can supply its own. The low word counts
// only when the high word is DC_HASDEFID; any other answer falls back to IDOK.
int defaultCommand(HWND dialog) {
    const auto answer = static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0));
    return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
}

// Reached in two ways: from dialogWindowProc when the procedure returned 0, and from DefDlgProcW
// when a program calls it directly.
LRESULT defaultDialogProcessing(HWND hwnd, DialogState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The command is posted, not sent, so WM_CLOSE returns before the procedure acts on the
    // cancel.
    case WM_CLOSE:
        // Closing a dialog is its Cancel command; the window is destroyed by whoever ends it.
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID: return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state.defaultId), DC_HASDEFID));
    case DM_SETDEFID: state.defaultId = static_cast<int>(wParam); return TRUE;
    case WM_NEXTDLGCTL:
        // A nonzero low word of lParam means wParam is the control to focus. Otherwise wParam is a
        // direction: zero for the next tab stop, nonzero for the previous one.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            SetFocus(reinterpret_cast<HWND>(wParam));
        else
            moveFocus(hwnd, GetFocus(), wParam != 0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // A focus outside the dialog is not recorded, so the last control remembered inside it
            // stays on record.
            if (focus && IsChild(hwnd, focus)) state.lastFocus = focus;
        } else if (state.lastFocus && IsWindow(state.lastFocus) && IsChild(hwnd, state.lastFocus)) {
            SetFocus(state.lastFocus);
        }
        return 0;
    // The dialog window itself got the focus and hands it on to a control. The remembered one may
    // have been destroyed or moved elsewhere since, hence the checks before it is used.
    case WM_SETFOCUS:
        if (state.lastFocus && IsWindow(state.lastFocus) && IsChild(hwnd, state.lastFocus))
            SetFocus(state.lastFocus);
        else
            focusFirstTabStop(hwnd);
        return 0;
    case WM_GETDLGCODE: return 0;
    case WM_COMMAND:
    case WM_NOTIFY: return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Position and size are scaled separately, each rounding down, so a control's size does not depend
// on where it stands. With x = 1 and cx = 1 the left edge is 1 and the right edge 1 + 1 = 2,
// whereas scaling the edge at 2 units would give 3.
RECT controlRect(const DialogItemTemplate& item) {
    const LONG x = dialogUnitsToPixels(item.x), y = dialogUnitsToPixels(item.y);
    return RECT{x, y, x + dialogUnitsToPixels(item.cx), y + dialogUnitsToPixels(item.cy)};
}

} // namespace

std::shared_ptr<DialogState> dialogState(HWND dialog) { return dialogs.find(dialog); }

LRESULT dialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The creation parameter is the address of the shared pointer in createDialogWindow. The
        // dialog procedure is not called for WM_CREATE.
        dialogs.adopt(hwnd, lParam);
        return 0;
    }
    // This local reference keeps the state alive if the procedure destroys the window during the
    // call, so the default processing below can still use it.
    std::shared_ptr<DialogState> state = dialogState(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    const INT_PTR handled = state->proc ? state->proc(hwnd, message, wParam, lParam) : 0;
    // The entry goes only after the procedure has run, so its WM_DESTROY handling can still reach
    // the state. Its answer to this message is ignored.
    if (message == WM_DESTROY) {
        dialogs.erase(hwnd);
        return 0;
    }
    // Nonzero means handled and skips the default processing. A brush returned for message 0x0132
    // is passed back as it is, while TRUE for WM_COMMAND is replaced by whatever DWL_MSGRESULT
    // holds.
    if (handled) return answersDirectly(message) ? handled : GetWindowLongPtrW(hwnd, DWL_MSGRESULT);
    return defaultDialogProcessing(hwnd, *state, message, wParam, lParam);
}

HWND createDialogWindow(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc,
                        LPARAM initParam, DialogRun run, const RECT* pageRect) {
    registerShellClasses();
    auto state = std::make_shared<DialogState>();
    state->proc = proc;
    state->instance = instance;
    state->run = run;
    state->templateId = dialogTemplate.id;

    // Kept hidden until the controls exist and WM_INITDIALOG has run, so it is not seen half
    // built. The template's own flag is consulted again at the end.
    DWORD style = dialogTemplate.style & ~WS_VISIBLE;
    RECT rect{};
    if (run == DialogRun::Page) {
        // A page ignores the template's position and size, and without a `pageRect` it starts out
        // empty.
        style = (style & ~WS_POPUP) | WS_CHILD;
        rect = pageRect ? *pageRect : RECT{0, 0, 0, 0};
    } else {
        if (!(style & WS_CHILD)) style |= WS_POPUP;
        // A top-level dialog's template position is taken within the client area of the screen.
        rect.left = (style & WS_CHILD ? 0 : CLIENT_AREA.left) + dialogUnitsToPixels(dialogTemplate.x);
        rect.top = (style & WS_CHILD ? 0 : CLIENT_AREA.top) + dialogUnitsToPixels(dialogTemplate.y);
        rect.right = rect.left + dialogUnitsToPixels(dialogTemplate.cx);
        rect.bottom = rect.top + dialogUnitsToPixels(dialogTemplate.cy);
    }
    const std::u16string caption(dialogTemplate.caption);
    // Passing the address of a local works because WM_CREATE arrives before this call returns, and
    // the state is adopted there.
    HWND dialog = CreateWindowExW(dialogTemplate.exStyle | WS_EX_CONTROLPARENT, DIALOG_CLASS, caption.c_str(), style,
                                  rect.left, rect.top, width(rect), height(rect), parent, nullptr, instance, &state);
    if (!dialog) return nullptr;

    for (const DialogItemTemplate& item : dialogTemplate.items) {
        const RECT r = controlRect(item);
        const std::u16string className(item.className), text(item.text);
        // For a child window the menu parameter carries the control's identifier, which
        // GetDlgCtrlID later reads back.
        HWND control = CreateWindowExW(item.exStyle, className.c_str(), text.c_str(), item.style | WS_CHILD, r.left,
                                       r.top, width(r), height(r), dialog,
                                       reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), instance, nullptr);
        if (!control) {
            // A template naming a class the device lacks cannot become a dialog.
            const DWORD error = GetLastError();
            // The error is read before this call, which may overwrite it. Destroying the dialog
            // takes the controls made so far with it, and the procedure then sees WM_DESTROY
            // without ever having had WM_INITDIALOG.
            DestroyWindow(dialog);
            SetLastError(error ? error : ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
    }

    const std::vector<HWND> children = dialogChildren(dialog);
    const int first = nextTabStop(tabStopViews(children), -1, false);
    HWND firstControl = first >= 0 ? children[static_cast<std::size_t>(first)] : nullptr;
    const LRESULT setFocus =
        SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl), initParam);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
    if (!IsWindow(dialog)) return nullptr;
    // A new dialog has its whole area to paint, its background erased first, as a new control has.
    InvalidateRect(dialog, nullptr, TRUE);
    // Zero from WM_INITDIALOG means the procedure has placed the focus itself. A page leaves the
    // focus alone whatever the answer.
    if (setFocus && run != DialogRun::Page) SetFocus(firstControl ? firstControl : dialog);
    if (dialogTemplate.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

std::vector<HWND> dialogChildren(HWND dialog) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Falling back to the dialog keeps key messages coming to it when no control can take the focus.
void focusFirstTabStop(HWND dialog) {
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    SetFocus(first ? first : dialog);
}

bool handleDialogKey(HWND dialog, const MSG& msg, HWND cancelTarget) {
    if (msg.message != WM_KEYDOWN) return false;
    HWND focus = msg.hwnd;
    // The control is asked about this very key and gets the whole message to decide by. The dialog
    // itself is not asked and counts as claiming nothing.
    const LRESULT code =
        focus != dialog ? SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
    if (msg.wParam == VK_ESCAPE && focus != dialog) {
        switch (backPress(focus, code, msg.lParam)) {
        // The field receives a backspace character in place of the Back key-down, which is not
        // dispatched to it.
        case BackPress::Erase: SendMessageW(focus, WM_CHAR, VK_BACK, 0); return true;
        case BackPress::Swallow: return true;
        case BackPress::Cancel: break;
        }
    }
    switch (dialogKeyAction(static_cast<UINT>(msg.wParam), code)) {
    case DialogKeyAction::LeaveToControl: return false;
    case DialogKeyAction::FocusPrevious: moveFocus(dialog, focus, true); return true;
    case DialogKeyAction::FocusNext: moveFocus(dialog, focus, false); return true;
    case DialogKeyAction::ClickButton: SendMessageW(focus, BM_CLICK, 0, 0); return true;
    case DialogKeyAction::DefaultCommand: {
        const int id = defaultCommand(dialog);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        return true;
    }
    case DialogKeyAction::Cancel:
        // The command goes to `cancelTarget`, which may be a different window from the one whose
        // controls the arrow keys walk.
        SendMessageW(cancelTarget, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(cancelTarget, IDCANCEL)));
        return true;
    }
    return false;
}

} // namespace ce::shell

using namespace ce::shell;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> children = dialogChildren(dialog);
    const int at = control ? indexOf(children, control) : -1;
    const int next = nextTabStop(tabStopViews(children), at, previous != FALSE);
    return next >= 0 ? children[static_cast<std::size_t>(next)] : nullptr;
}

// Only marks the end; the window stays until runModalDialog leaves its loop and destroys it.
// Called during WM_INITDIALOG, it keeps that loop from starting at all.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    std::shared_ptr<DialogState> state = dialogState(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    // The modal loop may be waiting for a message; this one wakes it to see the end.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

// Does not call the dialog procedure, so a procedure can call this without re-entering itself for
// the same message.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<DialogState> state = dialogState(dialog);
    if (!state) return DefWindowProcW(dialog, message, wParam, lParam);
    return defaultDialogProcessing(dialog, *state, message, wParam, lParam);
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    // Softkeys are routed before the focused control is asked about the key. A message not taken
    // here or below is dispatched, so after TRUE the caller must not dispatch it again.
    if (routeSoftkey(*msg)) return TRUE;
    if (!handleDialogKey(dialog, *msg, dialog)) {
        TranslateMessage(msg);
        DispatchMessageW(msg);
    }
    return TRUE;
}

// The scale is the same for all dialogs, so the handle is not used. Each edge is scaled on its
// own: edges at 1 and 2 units become 1 and 3 pixels.
BOOL MapDialogRect(HWND, LPRECT rect) {
    if (!rect) return FALSE;
    rect->left = dialogUnitsToPixels(rect->left);
    rect->top = dialogUnitsToPixels(rect->top);
    rect->right = dialogUnitsToPixels(rect->right);
    rect->bottom = dialogUnitsToPixels(rect->bottom);
    return TRUE;
}
