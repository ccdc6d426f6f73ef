#include "config/DpadPage.h"

#include "config/ComboFill.h"
#include "config/ConfigResources.h"
#include "shared/SettingsFile.h"

#include <ce/controls.h>
#include <ce/windows.h>

#include <array>
#include <string>

namespace tapvane::config {
namespace {

constexpr std::array<std::u16string_view, 2> kSelectionItems{u"Off", u"On (Shift is held)"};
constexpr std::array<std::u16string_view, 2> kCentreButtonItems{u"None", u"Action menu"};

} // namespace

DpadPage::DpadPage(MainSheet& sheet) : SheetPage(sheet, IDD_DPAD) {}

void DpadPage::onInitDialog() {
    // The test field's text is the user's to play with and is kept nowhere: each start shows it anew.
    const std::u16string welcome(kWelcomeText);
    SetWindowTextW(item(IDC_DPAD_TEST), welcome.c_str());
    showRecord();
}

void DpadPage::showRecord() {
    const SettingsRecord& record = settings().record;
    // Any nonzero selection value means on.
    FillActionCombo(item(IDC_DPAD_SELECTION), kSelectionItems, record.dpadSelection != 0 ? 1 : 0);
    FillActionCombo(item(IDC_CENTRE_BUTTON), kCentreButtonItems, record.centreButton);
}

bool DpadPage::onCommand(WORD id, WORD code) {
    if (id != IDC_DPAD_SELECTION && id != IDC_CENTRE_BUTTON) return false;
    if (code != CBN_SELENDOK && code != CBN_SELENDCANCEL) return false;
    const LRESULT selection = SendMessageW(item(id), CB_GETCURSEL, 0, 0);
    // A list left without a choice keeps the stored value.
    if (selection == CB_ERR) return true;
    SettingsRecord& record = settings().record;
    (id == IDC_DPAD_SELECTION ? record.dpadSelection : record.centreButton) = static_cast<std::uint16_t>(selection);
    save(false);
    return true;
}

} // namespace tapvane::config
