// What the main sheet's pages share: the platform property page behind each, the dialog procedure that
// finds the page object and the answers to the sheet's notifications.
#pragma once

#include <ce/propsheet.h>
#include <ce/types.h>

namespace tapvane {
struct Settings;
}

namespace tapvane::config {

class MainSheet;

class SheetPage {
public:
    SheetPage(MainSheet& sheet, WORD templateId) : sheet_(sheet), templateId_(templateId) {}
    virtual ~SheetPage() = default;
    SheetPage(const SheetPage&) = delete;
    SheetPage& operator=(const SheetPage&) = delete;

    // The platform's handle for this page, for the sheet's list; null when the platform refuses it.
    HPROPSHEETPAGE createHandle(HINSTANCE instance);
    // The page's window once the sheet has shown the page, else null.
    HWND window() const { return window_; }
    // Shows the record's values again, when the page has been made; the settings read again after a
    // failed start call for it.
    void refresh() {
        if (window_ != nullptr) showRecord();
    }

protected:
    // WM_INITDIALOG: the controls are filled from the record of this moment.
    virtual void onInitDialog() { showRecord(); }
    // Fills the controls that show record fields.
    virtual void showRecord() = 0;
    // WM_COMMAND; true when the page took it.
    virtual bool onCommand(WORD id, WORD code) = 0;

    MainSheet& sheet() { return sheet_; }
    Settings& settings();
    // The page save protocol: the record, or record and list, written and the service told; false when
    // nothing was stored.
    bool save(bool withList);
    HWND item(int id) const;

private:
    static INT_PTR dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static UINT pageCallback(HWND hwnd, UINT code, PROPSHEETPAGEW* page);
    // Answers the sheet's notifications itself; false for those left to the default processing.
    bool answerNotification(const NMHDR& header);

    MainSheet& sheet_;
    WORD templateId_;
    HWND window_ = nullptr;
};

} // namespace tapvane::config
