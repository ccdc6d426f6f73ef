#pragma once

#include "ui/shell/PropertySheetPages.h"

#include <ce/propsheet.h>
#include <ce/windows.h>

#include <memory>
#include <string>
#include <vector>

namespace ce::shell {

// The height of the tab strip above the pages, in pixels.
inline constexpr LONG TAB_STRIP_HEIGHT = 18;

struct SheetPage {
    HPROPSHEETPAGE handle = nullptr;
    std::shared_ptr<PropertyPage> page;
    std::u16string title;
    HWND window = nullptr; // made the first time the page is shown
};

struct SheetState {
    std::vector<SheetPage> pages;
    int current = -1;
    bool ended = false;
    INT_PTR result = 0;
    int version = 0;       // the sheet callback's answer to PSCB_GETVERSION
    std::u16string title;  // PSCB_GETTITLE, shown above the tabs
    std::u16string link;   // PSCB_GETLINKTEXT, shown below the pages
    HWND lastFocus = nullptr; // the control that had the keyboard when the sheet was last left
    // The tab strip has the keyboard: Left and Right switch pages there whatever the pages hold, and Up
    // and Down lead into the current page.
    bool tabsFocused = false;
};

std::shared_ptr<SheetState> sheetState(HWND sheet);
LRESULT propertySheetWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace ce::shell
