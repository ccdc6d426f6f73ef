// Running dialogs: modal dialog boxes with their own message loop, modeless dialogs, and the calls that
// reach a dialog's controls by identifier.
#include "ui/shell/DialogWindow.h"
#include "ui/shell/ModalLoop.h"
#include "ui/shell/ResourceTable.h"
#include "ui/shell/SoftkeyRouting.h"

#include <ce/errors.h>

#include <cstdio>
#include <string>

using namespace ce::shell;

namespace {

// A name that yields no identifier and an identifier with no dialog end alike: null with the same
// error. The callers pass that null on, and the creation helpers turn it into their own failure
// value.
const DLGTEMPLATE* templateByName(HINSTANCE instance, LPCWSTR name) {
    auto id = resourceId(name);
    const DLGTEMPLATE* found = id ? findDialog(instance, *id) : nullptr;
    if (!found) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return found;
}

// Gives -1 when the dialog could not be made, the value given to EndDialog when it was ended, and
// 0 otherwise.
INT_PTR runModalDialog(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC proc, LPARAM param) {
    if (!dialogTemplate) return -1;
    // Taken before the dialog is created, because creation can already move the focus.
    const SavedFocus before = SavedFocus::take();
    HWND ownerWindow = owner ? topLevelOf(owner) : nullptr;
    HWND dialog = createDialogWindow(instance, *dialogTemplate, ownerWindow, proc, param, DialogRun::Modal);
    if (!dialog) return -1;
    // Holding the state here keeps `ended` and `result` readable after DestroyWindow has removed
    // it from the table.
    std::shared_ptr<DialogState> state = dialogState(dialog);
    // An owner that was already disabled is left out, so closing this dialog does not enable a
    // window someone else had disabled.
    const bool disableOwner = ownerWindow && IsWindowEnabled(ownerWindow);
    // False when WM_INITDIALOG already called EndDialog; the dialog is then neither shown here nor
    // run.
    if (state && !state->ended) {
        if (disableOwner) EnableWindow(ownerWindow, FALSE);
        ShowWindow(dialog, SW_SHOW);
        SetForegroundWindow(dialog);
        HWND focus = GetFocus();
        // A focus that WM_INITDIALOG placed inside the dialog is kept.
        if (!focus || (focus != dialog && !IsChild(dialog, focus))) focusFirstTabStop(dialog);
        runModalLoop(
            dialog, [&] { return state->ended; },
            // A softkey counts even when the focus is on no window of the dialog.
            [&](MSG& msg) { return routeSoftkey(msg) || IsDialogMessageW(dialog, &msg); });
    }
    // The owner takes the keyboard back before the dialog goes, so the focus returns where it was.
    if (disableOwner) EnableWindow(ownerWindow, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    before.restore();
    return state && state->ended ? state->result : 0;
}

// A null template sets no error here, since each caller has set one already.
HWND createModeless(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent, DLGPROC proc, LPARAM param) {
    if (!dialogTemplate) return nullptr;
    return createDialogWindow(instance, *dialogTemplate, parent, proc, param, DialogRun::Modeless);
}

// The digits of a number as GetDlgItemInt reads them: optional spaces, a sign when signed, digits, and
// nothing else but trailing spaces.
bool parseDialogInt(const std::u16string& text, bool isSigned, UINT& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    // Without `isSigned` a sign is not consumed, so "-5" stops with no digits read and fails.
    if (isSigned && i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    const std::size_t digits = i;
    unsigned long long number = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        number = number * 10 + static_cast<unsigned>(text[i] - u'0');
        // Checked after each digit, so the number is at most 0xFFFFFFFF before the next
        // multiplication and cannot overflow 64 bits however long the text is.
        if (number > 0xFFFFFFFFull) return false;
    }
    if (i == digits) return false;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i != text.size()) return false;
    if (isSigned) {
        const unsigned long long limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
        if (number > limit) return false;
        // Negated in 64 bits so that 2147483648, one more than a positive int can hold, still
        // works: it becomes 0x80000000. In the same way "-5" becomes 0xFFFFFFFB.
        value = negative ? static_cast<UINT>(-static_cast<long long>(number)) : static_cast<UINT>(number);
    } else {
        value = static_cast<UINT>(number);
    }
    return true;
}

} // namespace

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    return runModalDialog(instance, templateByName(instance, templateName), owner, proc, initParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    if (!dialogTemplate) SetLastError(ERROR_INVALID_PARAMETER);
    return runModalDialog(instance, dialogTemplate, owner, proc, initParam);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
    return createModeless(instance, templateByName(instance, templateName), parent, proc, initParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam) {
    if (!dialogTemplate) SetLastError(ERROR_INVALID_PARAMETER);
    return createModeless(instance, dialogTemplate, parent, proc, initParam);
}

// Looks at direct children only and returns the first match, so among controls sharing an
// identifier the earliest in child order wins.
HWND GetDlgItem(HWND dialog, int id) {
    for (HWND child : dialogChildren(dialog))
        if (GetDlgCtrlID(child) == id) return child;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND control) { return static_cast<int>(GetWindowLongW(control, GWL_ID)); }

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    // Ended at once, so the caller has an empty string even when the control does not exist.
    text[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    return static_cast<UINT>(SendMessageW(item, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    return SendMessageW(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

// Zero is both a valid number and the failure value; only `translated` tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    const auto length = static_cast<int>(SendMessageW(item, WM_GETTEXTLENGTH, 0, 0));
    // One extra place for the terminator, which also keeps the buffer from being empty when the
    // length is zero or negative.
    std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
    const auto got = static_cast<std::size_t>(
        SendMessageW(item, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data())));
    // Cuts off the terminator and unused tail, which the parser would reject as trailing
    // characters. The limit holds even if a control reports more than the buffer has room for.
    text.resize(std::min(got, text.size()));
    UINT value = 0;
    if (!parseDialogInt(text, isSigned != FALSE, value)) return 0;
    if (translated) *translated = TRUE;
    return value;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest result, "-2147483648", needs 12 characters with its terminator. The value
    // 0xFFFFFFFF is written as "-1" when signed and "4294967295" otherwise.
    char digits[16];
    if (isSigned)
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    else
        std::snprintf(digits, sizeof digits, "%u", value);
    std::u16string text(digits, digits + std::char_traits<char>::length(digits));
    return SetDlgItemTextW(dialog, id, text.c_str());
}

// A missing control gives 0, the same as a control that answers 0.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}
