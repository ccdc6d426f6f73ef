// The second page of the main sheet: whether the navigation pad selects text while Shift is held and
// whether its centre button opens the action menu, with a test field that starts with a welcome text.
#pragma once

#include "config/SheetPage.h"

#include <string_view>

namespace tapvane::config {

inline constexpr std::u16string_view kWelcomeText =
    u"Thank you for using Tapvane Lite.\r\nIt allows you to easily capitalize letters or use punctuation without "
    u"using the shift or option keys on a Windows Mobile device which has a built-in hardware keyboard.\r\nIt "
    u"also adds the capability to select/copy/paste text using the navigation pad of the device.";

class DpadPage final : public SheetPage {
public:
    explicit DpadPage(MainSheet& sheet);

protected:
    void onInitDialog() override;
    void showRecord() override;
    bool onCommand(WORD id, WORD code) override;
};

} // namespace tapvane::config
