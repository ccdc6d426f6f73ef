// The first page of the main sheet: what a double click and a held key give, their time limits and
// repeat intervals, whether the service starts with the device, the way to the exception list, and a test
// field in which the service acts.
#pragma once

#include "config/SheetPage.h"

namespace tapvane::config {

class KeycapsPage final : public SheetPage {
public:
    explicit KeycapsPage(MainSheet& sheet);

protected:
    void showRecord() override;
    bool onCommand(WORD id, WORD code) override;

private:
    // A combo's selection ended: its value is stored and saved.
    void storeCombo(WORD id);
    void onEnableOnReset();
    // "Disable in these applications   >>>": the exception list.
    void onExceptionList();
};

} // namespace tapvane::config
