// Property sheets on a booted device: pages made when first shown, the PSN_* notifications in order,
// the tab strip, and dialogs opened from a page.
#include "ShellDeviceTest.h"
#include "TestResources.h"

#include <ce/keyboard.h>
#include <ce/menubar.h>
#include <ce/propsheet.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using ce::kernel::test::spawn;

// The index is what runSheet puts into each page's lParam: 0 for Keycaps, 1 for D-pad.
const char* pageName(LONG_PTR index) { return index == 0 ? "Keycaps" : "D-pad"; }

// Codes outside the table are recorded as signed numbers, because notification codes are negative
// values held in an unsigned field. An unexpected notification thus shows up in the event list
// instead of being dropped.
std::string notificationName(UINT code) {
    static const std::map<UINT, std::string> names{
        {PSN_SETACTIVE, "PSN_SETACTIVE"}, {PSN_KILLACTIVE, "PSN_KILLACTIVE"}, {PSN_APPLY, "PSN_APPLY"},
        {PSN_RESET, "PSN_RESET"},         {PSN_QUERYCANCEL, "PSN_QUERYCANCEL"}};
    auto it = names.find(code);
    return it == names.end() ? std::to_string(static_cast<int>(code)) : it->second;
}

// Dialog procedure shared by both pages. It records what each page is told, so the tests can
// compare the order of events across the sheet, its pages and the dialogs opened from them.
INT_PTR pageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        // Only WM_INITDIALOG brings the page structure, so its index is kept in the window for the
        // later messages to find out which page they are for.
        SetWindowLongPtrW(hwnd, DWL_USER, page->lParam);
        recorder.add(std::string(pageName(page->lParam)) + " init");
        return TRUE;
    }
    const char* name = pageName(GetWindowLongPtrW(hwnd, DWL_USER));
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        recorder.add(std::string(name) + " " + notificationName(header->code));
        // A dialog procedure returns TRUE for "handled" and leaves the real answer in
        // DWL_MSGRESULT. Zero agrees to everything: the page may be left, the changes are accepted
        // and the sheet may be cancelled.
        SetWindowLongPtrW(hwnd, DWL_MSGRESULT, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == ID_EXCEPTIONS) {
        // As the Keycaps page opens the exception list: a modal dialog owned by the active window.
        const INT_PTR result =
            DialogBoxParamW(instance(), MAKEINTRESOURCEW(DIALOG_MAIN), GetActiveWindow(), outerDialogProc, 0);
        // DialogBoxParamW is modal, so this is recorded after everything that happened in the
        // dialog and in those opened from it.
        recorder.add(std::string(name) + " dialog returned " + std::to_string(result));
        return TRUE;
    }
    return FALSE;
}

// For PSPCB_CREATE a nonzero result allows the page to be made; returning 0 would keep it out of
// the sheet. The result does not matter on release.
UINT pageCallback(HWND, UINT code, PROPSHEETPAGEW* page) {
    recorder.add(std::string(code == PSPCB_CREATE ? "create " : "release ") + pageName(page->lParam));
    return 1;
}

// The sheet as its program takes it over: command 40010 (the left softkey) exits by destroying the sheet
// and posting the quit message; everything else goes on to the platform's property sheet.
WNDPROC platformSheetProc = nullptr;
LRESULT exitingSheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == 40010) {
        // The sheet goes first, while the quit message stays in the queue for the program that
        // called PropertySheetW; runSheet looks for it there after the call has returned.
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        return 0;
    }
    // Only recorded here; the message still goes on to the platform's procedure, which needs it
    // for its own teardown.
    if (message == WM_DESTROY) recorder.add("sheet destroyed");
    return CallWindowProcW(platformSheetProc, hwnd, message, wParam, lParam);
}
// Read by sheetCallback while the sheet is being opened, so a test must set it before runSheet and
// put it back afterwards, or the sheets of later tests would be subclassed too.
bool subclassSheet = false;

// Records each code it is called with. The version it answers, 524, is what the opened sheet
// reports in its state, and the title and menu bar are set once the sheet window exists.
int sheetCallback(HWND sheet, UINT code, LPARAM) {
    recorder.add("sheet callback " + std::to_string(code));
    if (code == PSCB_GETVERSION) return 524;
    if (code == PSCB_INITIALIZED) {
        SetWindowTextW(sheet, u"Tapvane Lite");
        SHMENUBARINFO info{};
        info.cbSize = SHMENUBARINFO_DEVICE_SIZE;
        info.hwndParent = sheet;
        info.nToolBarId = MENUBAR_MAIN;
        info.hInstRes = instance();
        SHCreateMenuBar(&info);
        // SetWindowLongPtrW returns the procedure it replaces, and exitingSheetProc passes its
        // messages on to that one.
        if (subclassSheet)
            platformSheetProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(sheet, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(exitingSheetProc)));
    }
    return 0;
}

// The sheet of two pages, given as page handles or, with `structures`, as an array of PROPSHEETPAGEW.
void runSheet(bool structures = false) {
    spawn([structures] {
        // PropertySheetW is modal, so these arrays on the program's stack outlive the sheet and
        // the pages that refer to them.
        PROPSHEETPAGEW pageStructures[2]{};
        HPROPSHEETPAGE pages[2];
        for (int i = 0; i < 2; ++i) {
            PROPSHEETPAGEW& page = pageStructures[i];
            page.dwSize = sizeof(page);
            page.dwFlags = PSP_USECALLBACK;
            page.hInstance = instance();
            page.pszTemplate = MAKEINTRESOURCEW(i == 0 ? DIALOG_KEYCAPS : DIALOG_DPAD);
            page.pfnDlgProc = pageProc;
            // Tells the pages apart, since both share one dialog procedure and one callback.
            page.lParam = i;
            page.pfnCallback = pageCallback;
            // Handles are made here, before the sheet; structures are left for PropertySheetW to
            // turn into pages. Both ways must record the same opening sequence.
            if (!structures) pages[i] = CreatePropertySheetPageW(&page);
        }
        PROPSHEETHEADERW header{};
        header.dwSize = sizeof(header);
        // PSH_PROPSHEETPAGE says whether ppsp or phpage is filled in below. The two share storage
        // in the header, so the flag and the pointer must agree.
        header.dwFlags = PSH_USECALLBACK | PSH_MAXIMIZE | (structures ? PSH_PROPSHEETPAGE : 0);
        header.hInstance = instance();
        header.nPages = 2;
        if (structures)
            header.ppsp = pageStructures;
        else
            header.phpage = pages;
        header.pfnCallback = sheetCallback;
        recorder.add("returned " + std::to_string(PropertySheetW(&header)));
        MSG quit{};
        // PM_NOREMOVE leaves the message in the queue; only its presence is recorded. It is there
        // only when the sheet was left through exitingSheetProc.
        if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) recorder.add("quit waiting");
    });
}

// Both pages are created up front, but only the first gets its dialog: there is no "D-pad init"
// until that tab is shown.
const std::vector<std::string> opening{
    "create Keycaps",   "create D-pad",     "sheet callback 2", "sheet callback 3",       "sheet callback 4",
    "sheet callback 5", "sheet callback 1", "Keycaps init",     "Keycaps PSN_SETACTIVE",
};

TEST_F(ShellDeviceTest, PropertySheetMakesPagesWhenFirstShownAndNotifiesThemInOrder) {
    runSheet();
    device->runUntilIdle();
    EXPECT_TRUE(sameSequence(opening, recorder.events()));
    auto sheets = windowsOf("PropertySheet");
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]["title"], "Tapvane Lite");
    EXPECT_EQ(sheets[0]["state"]["tabs"], nlohmann::json({"Keycaps", "D-pad"}));
    EXPECT_EQ(sheets[0]["state"]["created"], nlohmann::json({true, false}));
    EXPECT_EQ(sheets[0]["state"]["version"], 524);
    EXPECT_TRUE(sheets[0]["foreground"].get<bool>());
    EXPECT_EQ(focusedId(), ID_EXCEPTIONS);

    recorder.clear();
    press(VK_RIGHT);
    // The old page is asked to give way before the new one is made, and the new one is initialised
    // before it is told that it is active.
    EXPECT_TRUE(sameSequence({"Keycaps PSN_KILLACTIVE", "D-pad init", "D-pad PSN_SETACTIVE"}, recorder.events()));
    EXPECT_EQ(windowsOf("PropertySheet")[0]["state"]["current"], 1);
    EXPECT_EQ(focusedId(), ID_CENTRE);

    recorder.clear();
    // Makes the list control claim the arrow keys, so Left goes to the control instead of
    // switching the tab. It is set back to 0 before the next Left, which must switch again.
    listDialogCode = DLGC_WANTARROWS;
    press(VK_LEFT);
    EXPECT_TRUE(sameSequence({"list key 0x25"}, recorder.events())) << "a control that wants the arrows keeps them";
    listDialogCode = 0;
    recorder.clear();
    press(VK_LEFT);
    EXPECT_TRUE(sameSequence({"D-pad PSN_KILLACTIVE", "Keycaps PSN_SETACTIVE"}, recorder.events()))
        << "a page is made only once";

    recorder.clear();
    press(VK_ESCAPE);
    // Only the current page is asked whether cancelling is all right; the reset then goes to every
    // page that was shown, and the release to every page.
    EXPECT_TRUE(sameSequence({"Keycaps PSN_QUERYCANCEL", "Keycaps PSN_RESET", "D-pad PSN_RESET", "release Keycaps",
                              "release D-pad", "returned 0"},
                             recorder.events()));
    EXPECT_TRUE(windowsOf("PropertySheet").empty());
}

const std::vector<std::string> nestedFromPageThenClose{
    "outer init",       "inner init",     "inner ok", "nested returned 7", "Keycaps dialog returned 5",
    "Keycaps PSN_KILLACTIVE", "Keycaps PSN_APPLY", "release Keycaps", "release D-pad", "returned 1",
};

// D-pad is never shown in this run, so it gets no PSN_RESET, yet it is released like Keycaps
// because it was created with the sheet.
TEST_F(ShellDeviceTest, PagesGivenAsStructuresAreMadeAndReleasedByTheSheet) {
    runSheet(true);
    device->runUntilIdle();
    EXPECT_TRUE(sameSequence(opening, recorder.events()));
    recorder.clear();
    press(VK_ESCAPE);
    EXPECT_TRUE(sameSequence({"Keycaps PSN_QUERYCANCEL", "Keycaps PSN_RESET", "release Keycaps", "release D-pad",
                              "returned 0"},
                             recorder.events()));
}

TEST_F(ShellDeviceTest, DialogOpenedFromADialogOpenedFromAPageThenCloseFromTheMenu) {
    runSheet();
    device->runUntilIdle();
    recorder.clear();
    // The first Return presses the focused button of the page, which opens the outer dialog; Up
    // and Return then open the nested one from inside it.
    pressAll({VK_RETURN, VK_UP, VK_RETURN});
    ASSERT_EQ(windowsOf("Dialog").size(), 3u) << "the page, the outer and the nested dialog";
    EXPECT_FALSE(windowsOf("PropertySheet")[0]["enabled"].get<bool>());
    // Return ends the nested dialog with 7 and Escape the outer one with 5, so the page is reached
    // again one level at a time.
    pressAll({VK_RETURN, VK_ESCAPE});
    EXPECT_TRUE(windowsOf("PropertySheet")[0]["enabled"].get<bool>());
    EXPECT_EQ(focusedId(), ID_EXCEPTIONS) << "the page's button has the focus again";
    // The right softkey opens the menu, Up wraps from its first item to the last, and Return
    // chooses it. This way out applies the changes, so the sheet returns 1 instead of the 0 of a
    // cancel.
    pressAll({VK_TSOFT2, VK_UP, VK_RETURN});
    EXPECT_TRUE(sameSequence(nestedFromPageThenClose, recorder.events()));
}

TEST_F(ShellDeviceTest, ExitDestroysTheSheetAndTheQuitMessageEndsTheModalRun) {
    subclassSheet = true;
    runSheet();
    device->runUntilIdle();
    recorder.clear();
    press(VK_TSOFT1);
    // The sheet has been opened by now and has read the flag, so it can be reset before the
    // expectations.
    subclassSheet = false;
    // Destroying the sheet skips the questions to the pages: no PSN_KILLACTIVE, PSN_APPLY or
    // PSN_RESET is sent, but both pages are still released.
    EXPECT_TRUE(sameSequence({"sheet destroyed", "release Keycaps", "release D-pad", "returned 0", "quit waiting"},
                             recorder.events()));
    EXPECT_TRUE(windowsOf("PropertySheet").empty());
    EXPECT_TRUE(windowsOf("Dialog").empty()) << "the pages went with the sheet";
}

} // namespace
} // namespace shelltest
