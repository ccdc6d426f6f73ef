/*
 * Decodes the MB_* bits of a message box type into its buttons, default button, Back answer and
 * icon, and supplies the names for buttons and icons. It keeps no state. Every type yields at
 * least one button, which the key handling relies on when it indexes the list or wraps the
 * highlight.
 */
#include "ui/shell/MessageBoxLayout.h"

#include <ce/dialogs.h>
#include <ce/msgbox.h>

namespace ce::shell {

MessageBoxLayout layoutMessageBox(UINT type) {
    MessageBoxLayout layout;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: layout.buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: layout.buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: layout.buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: layout.buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: layout.buttons = {IDRETRY, IDCANCEL}; break;
    default: layout.buttons = {IDOK}; break; // MB_OK, and any type the device does not know
    }
    // The default-button field counts from 0 in steps of 0x100. MB_YESNO with MB_DEFBUTTON3 gives
    // 2, past its two buttons, so the first becomes the default.
    const std::size_t wanted = (type & MB_DEFMASK) >> 8;
    layout.defaultIndex = wanted < layout.buttons.size() ? wanted : 0;
    // Back cancels where there is a Cancel button, and closes a box that only informs.
    for (int id : layout.buttons)
        if (id == IDCANCEL) layout.backResult = IDCANCEL;
    // Yes/No and Abort/Retry/Ignore match neither rule, so their backResult stays empty and Back
    // does nothing.
    if (layout.buttons.size() == 1) layout.backResult = IDOK;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: layout.icon = MessageBoxIcon::Error; break;
    case MB_ICONQUESTION: layout.icon = MessageBoxIcon::Question; break;
    case MB_ICONEXCLAMATION: layout.icon = MessageBoxIcon::Warning; break;
    case MB_ICONASTERISK: layout.icon = MessageBoxIcon::Information; break;
    default: layout.icon = MessageBoxIcon::None; break;
    }
    return layout;
}

std::u16string_view messageBoxButtonText(int id) {
    switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"Abort";
    case IDRETRY: return u"Retry";
    case IDIGNORE: return u"Ignore";
    case IDYES: return u"Yes";
    case IDNO: return u"No";
    default: return u"";
    }
}

std::string_view messageBoxIconName(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error: return "error";
    case MessageBoxIcon::Question: return "question";
    case MessageBoxIcon::Warning: return "warning";
    case MessageBoxIcon::Information: return "information";
    case MessageBoxIcon::None: break;
    }
    return "none";
}

} // namespace ce::shell
