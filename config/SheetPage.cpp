#include "config/SheetPage.h"

#include "config/MainSheet.h"

#include <ce/dialogs.h>
#include <ce/windows.h>

namespace tapvane::config {
namespace {

// The codes the pages answer: PSN_SETACTIVE (-200) to PSN_QUERYCANCEL (-209), the wizard's among them,
// except -204, which stays with the default processing.
constexpr int kFirstAnsweredCode = -209;
constexpr int kLastAnsweredCode = -200;
constexpr int kUnansweredCode = -204;

} // namespace

HPROPSHEETPAGE SheetPage::createHandle(HINSTANCE instance) {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.dwFlags = PSP_USECALLBACK;
    page.hInstance = instance;
    page.pszTemplate = MAKEINTRESOURCEW(templateId_);
    page.pfnDlgProc = &SheetPage::dialogProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    page.pfnCallback = &SheetPage::pageCallback;
    return CreatePropertySheetPageW(&page);
}

UINT SheetPage::pageCallback(HWND, UINT, PROPSHEETPAGEW*) {
    // Every page may be made; the page object is reached through lParam once its window exists.
    return 1;
}

INT_PTR SheetPage::dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* page = reinterpret_cast<SheetPage*>(GetWindowLongPtrW(hwnd, DWL_USER));
    if (message == WM_INITDIALOG) {
        // The platform hands the page its own copy of the PROPSHEETPAGE, which carries the page object.
        page = reinterpret_cast<SheetPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        SetWindowLongPtrW(hwnd, DWL_USER, reinterpret_cast<LONG_PTR>(page));
        page->window_ = hwnd;
        page->onInitDialog();
        return TRUE;
    }
    if (page == nullptr) return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (!page->onCommand(LOWORD(wParam), HIWORD(wParam))) return FALSE;
        SetWindowLongPtrW(hwnd, DWL_MSGRESULT, 0);
        return TRUE;
    case WM_NOTIFY:
        return page->answerNotification(*reinterpret_cast<const NMHDR*>(lParam)) ? TRUE : FALSE;
    case WM_DESTROY:
        page->window_ = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

bool SheetPage::answerNotification(const NMHDR& header) {
    const auto code = static_cast<int>(header.code);
    if (code < kFirstAnsweredCode || code > kLastAnsweredCode || code == kUnansweredCode) return false;
    if (header.hwndFrom != GetParent(window_)) return false;
    if (header.code == PSN_SETACTIVE) sheet_.readUnreadSettings();
    // No page refuses activation, deactivation or closing.
    SetWindowLongPtrW(window_, DWL_MSGRESULT, 0);
    return true;
}

Settings& SheetPage::settings() {
    return sheet_.settings();
}

bool SheetPage::save(bool withList) {
    return sheet_.save(withList);
}

HWND SheetPage::item(int id) const {
    return GetDlgItem(window_, id);
}

} // namespace tapvane::config
