#include "config/KeycapsPage.h"

#include "config/ComboFill.h"
#include "config/ConfigResources.h"
#include "config/ExceptionListDialog.h"
#include "config/MainSheet.h"
#include "config/PickerImport.h"
#include "shared/SettingsFile.h"

#include <ce/controls.h>
#include <ce/dialogs.h>
#include <ce/windows.h>

#include <array>
#include <utility>

namespace tapvane::config {
namespace {

// The items show what the action gives, with the key E as the example; the index is the KeyAction.
constexpr std::array<std::u16string_view, 3> kDoubleClickActions{u"None", u"Option: 1", u"Capital: E"};
constexpr std::array<std::u16string_view, 4> kHoldActions{u"None", u"Option: 1", u"Capital: E", u"Cycle: e-E-1"};

} // namespace

KeycapsPage::KeycapsPage(MainSheet& sheet) : SheetPage(sheet, IDD_KEYCAPS) {}

void KeycapsPage::showRecord() {
    const SettingsRecord& record = settings().record;
    FillActionCombo(item(IDC_DOUBLE_CLICK_ACTION), kDoubleClickActions, record.doubleClickAction);
    FillActionCombo(item(IDC_HOLD_ACTION), kHoldActions, record.holdAction);
    FillTimeoutCombo(item(IDC_DOUBLE_CLICK_TIMEOUT), record.doubleClickTimeout);
    FillTimeoutCombo(item(IDC_HOLD_TIMEOUT), record.holdTimeout);
    FillRepeatCombo(item(IDC_HOLD_REPEAT), record.holdRepeatAfter);
    FillRepeatCombo(item(IDC_DOUBLE_CLICK_REPEAT), record.doubleClickRepeatAfter);
    SendMessageW(item(IDC_SHOW_TRAY_ICON), BM_SETCHECK, record.showTrayIcon != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(item(IDC_ENABLE_ON_RESET), BM_SETCHECK, record.enableOnReset != 0 ? BST_CHECKED : BST_UNCHECKED,
                 0);
}

bool KeycapsPage::onCommand(WORD id, WORD code) {
    switch (id) {
    case IDC_DOUBLE_CLICK_ACTION:
    case IDC_HOLD_ACTION:
    case IDC_DOUBLE_CLICK_TIMEOUT:
    case IDC_HOLD_TIMEOUT:
    case IDC_DOUBLE_CLICK_REPEAT:
    case IDC_HOLD_REPEAT:
        // Typing into an editable combo stores nothing until its selection ends.
        if (code != CBN_SELENDOK && code != CBN_SELENDCANCEL) return false;
        storeCombo(id);
        return true;
    case IDC_ENABLE_ON_RESET:
        if (code != BN_CLICKED) return false;
        onEnableOnReset();
        return true;
    case IDC_EXCEPTIONS_BUTTON:
        if (code != BN_CLICKED) return false;
        onExceptionList();
        return true;
    default:
        return false;
    }
}

void KeycapsPage::storeCombo(WORD id) {
    SettingsRecord& record = settings().record;
    // The number in the edit field; "Never" or an empty field read as 0.
    auto number = [&] { return static_cast<std::uint16_t>(GetDlgItemInt(window(), id, nullptr, FALSE)); };
    switch (id) {
    case IDC_DOUBLE_CLICK_ACTION:
    case IDC_HOLD_ACTION: {
        // A list left without a choice (a stored index past its items, the list closed with Back) keeps
        // the stored value: CB_ERR is no action.
        const LRESULT selection = SendMessageW(item(id), CB_GETCURSEL, 0, 0);
        if (selection == CB_ERR) return;
        (id == IDC_DOUBLE_CLICK_ACTION ? record.doubleClickAction : record.holdAction) =
            static_cast<std::uint16_t>(selection);
        break;
    }
    case IDC_DOUBLE_CLICK_TIMEOUT: record.doubleClickTimeout = number(); break;
    case IDC_DOUBLE_CLICK_REPEAT: record.doubleClickRepeatAfter = number(); break;
    case IDC_HOLD_TIMEOUT: record.holdTimeout = number(); break;
    case IDC_HOLD_REPEAT: record.holdRepeatAfter = number(); break;
    default: return;
    }
    save(false);
}

void KeycapsPage::onEnableOnReset() {
    SettingsRecord& record = settings().record;
    record.enableOnReset = SendMessageW(item(IDC_ENABLE_ON_RESET), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    // The sheet brings the start-up shortcut in step once the value is stored, never before: a save that
    // is refused leaves the shortcut as the stored value has it.
    save(false);
}

void KeycapsPage::onExceptionList() {
    vela::StringArray& exceptions = settings().exceptions;
    // The list in effect, for the dialog's list to go back to when it is not written over the file of a
    // later version (whose list the service keeps).
    vela::StringArray inEffect;
    bool copied = true;
    for (std::int32_t i = 0; i < exceptions.count && copied; ++i) copied = inEffect.append(exceptions.at(i));
    // Only OK rewrites the list; then record and list are saved together and the service re-reads it.
    ExceptionListDialog dialog(sheet().instance(), exceptions, importedPickPrograms());
    if (dialog.Run(GetActiveWindow()) != IDOK || save(true) || settings().laterVersion == 0 || !copied) return;
    std::swap(exceptions.elements, inEffect.elements);
    std::swap(exceptions.count, inEffect.count);
    std::swap(exceptions.capacity, inEffect.capacity);
}

} // namespace tapvane::config
