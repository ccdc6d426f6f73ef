// The property sheet: a full-screen frame with a tab strip over its pages, each page a child dialog made
// the first time it is shown, and the PSN_* notifications that tell the pages what happens.
#include "ui/shell/PropertySheetWindow.h"

#include "ui/shell/DialogNavigation.h"
#include "ui/shell/DialogWindow.h"
#include "ui/shell/ModalLoop.h"
#include "ui/shell/ShellClasses.h"
#include "ui/shell/ShellGeometry.h"
#include "ui/shell/SoftkeyRouting.h"
#include "ui/shell/WindowStates.h"

#include <ce/errors.h>
#include <ce/keyboard.h>


namespace ce::shell {
namespace {

WindowStates<SheetState> sheets;

LRESULT notifyPage(HWND sheet, const SheetPage& page, UINT code, LPARAM lParam = 0) {
    if (!page.window) return 0;
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = sheet;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lParam = lParam;
    return SendMessageW(page.window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

RECT pageRect(HWND sheet) {
    RECT client{};
    GetClientRect(sheet, &client);
    client.top += TAB_STRIP_HEIGHT;
    return client;
}

bool createPageWindow(HWND sheet, SheetPage& page) {
    const DLGTEMPLATE* t = pageTemplate(*page.page);
    if (!t) return false;
    PROPSHEETPAGEW* psp = page.page->page();
    const RECT rect = pageRect(sheet);
    page.window = createDialogWindow(psp->hInstance, *t, sheet, psp->pfnDlgProc, reinterpret_cast<LPARAM>(psp),
                                     DialogRun::Page, &rect);
    return page.window != nullptr;
}

// Gives the keyboard to the tab strip, which the sheet itself stands for.
void focusTabs(HWND sheet, SheetState& state) {
    state.tabsFocused = true;
    SetFocus(sheet);
}

// Moves to page `index`: the page being left may refuse through PSN_KILLACTIVE; the new page is made if
// it has never been shown, told PSN_SETACTIVE and given the keyboard, unless the tab strip keeps it.
bool activatePage(HWND sheet, SheetState& state, std::size_t index) {
    if (index >= state.pages.size() || static_cast<int>(index) == state.current) return false;
    if (state.current >= 0) {
        SheetPage& leaving = state.pages[static_cast<std::size_t>(state.current)];
        if (notifyPage(sheet, leaving, PSN_KILLACTIVE) != 0) return false;
    }
    SheetPage& page = state.pages[index];
    if (!page.window && !createPageWindow(sheet, page)) return false;
    if (state.current >= 0) ShowWindow(state.pages[static_cast<std::size_t>(state.current)].window, SW_HIDE);
    state.current = static_cast<int>(index);
    notifyPage(sheet, page, PSN_SETACTIVE);
    ShowWindow(page.window, SW_SHOW);
    if (!state.tabsFocused) focusFirstTabStop(page.window);
    return true;
}

// OK: the current page may refuse to be left, then every page made so far applies its settings; a page
// that answers PSNRET_INVALID keeps the sheet open.
void pressOk(HWND sheet, SheetState& state) {
    if (state.current >= 0 && notifyPage(sheet, state.pages[static_cast<std::size_t>(state.current)], PSN_KILLACTIVE))
        return;
    for (const SheetPage& page : state.pages)
        if (notifyPage(sheet, page, PSN_APPLY, TRUE) != PSNRET_NOERROR) return;
    state.ended = true;
    state.result = 1;
    PostMessageW(sheet, WM_NULL, 0, 0);
}

void pressCancel(HWND sheet, SheetState& state) {
    if (state.current >= 0 &&
        notifyPage(sheet, state.pages[static_cast<std::size_t>(state.current)], PSN_QUERYCANCEL) != 0)
        return;
    for (const SheetPage& page : state.pages) notifyPage(sheet, page, PSN_RESET);
    state.ended = true;
    state.result = 0;
    PostMessageW(sheet, WM_NULL, 0, 0);
}

// Left and Right step through the tabs, wrapping round.
void switchTab(HWND sheet, SheetState& state, UINT key) {
    if (state.pages.size() < 2 || state.current < 0) return;
    activatePage(sheet, state, nextTab(static_cast<std::size_t>(state.current), state.pages.size(), key == VK_LEFT));
}

// The keys of the tab strip: Left and Right switch pages, Down and Action enter the page at its first
// field, Up at its last; Back is the sheet's.
bool handleTabsKey(HWND sheet, SheetState& state, HWND page, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !page) return false;
    switch (msg.wParam) {
    case VK_LEFT:
    case VK_RIGHT: switchTab(sheet, state, static_cast<UINT>(msg.wParam)); return true;
    case VK_DOWN:
    case VK_RETURN: focusFirstTabStop(page); return true;
    case VK_UP:
        if (HWND last = GetNextDlgTabItem(page, nullptr, TRUE)) SetFocus(last);
        return true;
    default: return false;
    }
}

// The sheet's keys: Left and Right switch tabs unless the focused control takes them; Up from a page's
// first field and Down from its last reach the tab strip, so that every page can be left with the keys
// whatever its fields take; the rest are the current page's dialog keys, with Back cancelling the whole
// sheet.
bool handleSheetKey(HWND sheet, SheetState& state, const MSG& msg) {
    if (msg.hwnd != sheet && !IsChild(sheet, msg.hwnd)) return false;
    HWND page = state.current >= 0 ? state.pages[static_cast<std::size_t>(state.current)].window : nullptr;
    if (msg.hwnd == sheet && state.tabsFocused && handleTabsKey(sheet, state, page, msg)) return true;
    const bool inPage = page && (msg.hwnd == page || IsChild(page, msg.hwnd));
    if (msg.message == WM_KEYDOWN && inPage && msg.hwnd != page) {
        const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
        if ((msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT) && !(code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) &&
            state.pages.size() > 1) {
            switchTab(sheet, state, static_cast<UINT>(msg.wParam));
            return true;
        }
        const DialogKeyAction action = dialogKeyAction(static_cast<UINT>(msg.wParam), code);
        if ((action == DialogKeyAction::FocusPrevious && GetNextDlgTabItem(page, nullptr, FALSE) == msg.hwnd) ||
            (action == DialogKeyAction::FocusNext && GetNextDlgTabItem(page, nullptr, TRUE) == msg.hwnd)) {
            focusTabs(sheet, state);
            return true;
        }
    }
    if (inPage) return handleDialogKey(page, msg, sheet);
    if (msg.hwnd == sheet) return handleDialogKey(sheet, msg, sheet);
    return false;
}

// Coming back to the front, the sheet gives the keyboard back to the control that had it, as a dialog
// does, so that Up and Down go on moving through the page; else to the current page's first field.
void restoreFocus(HWND sheet, const SheetState& state) {
    if (state.tabsFocused) {
        if (GetFocus() != sheet) SetFocus(sheet);
        return;
    }
    if (state.lastFocus && IsWindow(state.lastFocus) && IsChild(sheet, state.lastFocus) &&
        IsWindowVisible(state.lastFocus)) {
        SetFocus(state.lastFocus);
        return;
    }
    if (state.current >= 0 && state.pages[static_cast<std::size_t>(state.current)].window)
        focusFirstTabStop(state.pages[static_cast<std::size_t>(state.current)].window);
}

int callSheetCallback(const PROPSHEETHEADERW& header, HWND sheet, UINT code, LPARAM lParam) {
    if (!(header.dwFlags & PSH_USECALLBACK) || !header.pfnCallback) return 0;
    return header.pfnCallback(sheet, code, lParam);
}

std::u16string askText(const PROPSHEETHEADERW& header, HWND sheet, UINT code) {
    WCHAR buffer[PSCB_TEXT_MAX] = {};
    callSheetCallback(header, sheet, code, reinterpret_cast<LPARAM>(buffer));
    buffer[PSCB_TEXT_MAX - 1] = 0;
    return buffer;
}

} // namespace

std::shared_ptr<SheetState> sheetState(HWND sheet) { return sheets.find(sheet); }

LRESULT propertySheetWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        sheets.adopt(hwnd, lParam);
        return 0;
    }
    std::shared_ptr<SheetState> state = sheetState(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) pressOk(hwnd, *state);
        if (LOWORD(wParam) == IDCANCEL) pressCancel(hwnd, *state);
        return 0;
    case WM_CLOSE: pressCancel(hwnd, *state); return 0;
    case PSM_SETCURSEL: {
        std::size_t index = wParam;
        for (std::size_t i = 0; lParam && i < state->pages.size(); ++i)
            if (state->pages[i].handle == reinterpret_cast<HPROPSHEETPAGE>(lParam)) index = i;
        return activatePage(hwnd, *state, index) ? TRUE : FALSE;
    }
    case PSM_GETCURRENTPAGEHWND:
        return state->current >= 0
                   ? reinterpret_cast<LRESULT>(state->pages[static_cast<std::size_t>(state->current)].window)
                   : 0;
    case PSM_PRESSBUTTON:
        if (static_cast<int>(wParam) == PSBTN_OK) pressOk(hwnd, *state);
        if (static_cast<int>(wParam) == PSBTN_CANCEL) pressCancel(hwnd, *state);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus)) state->lastFocus = focus;
        } else {
            restoreFocus(hwnd, *state);
        }
        return 0;
    case WM_SETFOCUS:
        if (!state->tabsFocused) restoreFocus(hwnd, *state);
        return 0;
    case WM_KILLFOCUS: {
        // A field of the sheet taking the keyboard takes it from the tab strip; another window (a menu,
        // a dialog in front) leaves the strip to have it back.
        HWND next = reinterpret_cast<HWND>(wParam);
        if (next && IsChild(hwnd, next)) state->tabsFocused = false;
        return 0;
    }
    case WM_DESTROY: sheets.erase(hwnd); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace ce::shell

using namespace ce::shell;

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
    if (!header || (header->dwSize != PROPSHEETHEADER_DEVICE_SIZE && header->dwSize < sizeof(PROPSHEETHEADERW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    registerShellClasses();
    auto state = std::make_shared<SheetState>();
    // Pages given as structures are made here and belong to the sheet, like the handles it is given. An
    // array of structures is walked by the size its first one states (the host's size for the device's).
    const bool structures = (header->dwFlags & PSH_PROPSHEETPAGE) != 0;
    const std::size_t stride = !structures || !header->ppsp                    ? 0
                               : header->ppsp->dwSize == PROPSHEETPAGE_DEVICE_SIZE ? sizeof(PROPSHEETPAGEW)
                                                                                 : header->ppsp->dwSize;
    if ((structures ? static_cast<const void*>(header->ppsp) : header->phpage) == nullptr && header->nPages) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    for (UINT i = 0; i < header->nPages; ++i) {
        HPROPSHEETPAGE handle =
            structures ? CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(
                             reinterpret_cast<const std::byte*>(header->ppsp) + i * stride))
                       : header->phpage[i];
        if (auto page = findPropertyPage(handle)) state->pages.push_back({handle, page, pageTitle(*page), nullptr});
    }
    callSheetCallback(*header, nullptr, PSCB_PRECREATE, 0);
    const SavedFocus before = SavedFocus::take();
    HWND owner = header->hwndParent ? topLevelOf(header->hwndParent) : nullptr;
    const std::u16string caption = header->pszCaption && !IS_INTRESOURCE(header->pszCaption) ? header->pszCaption : u"";
    HWND sheet = CreateWindowExW(WS_EX_CONTROLPARENT, PROPERTY_SHEET_CLASS, caption.c_str(), WS_POPUP, CLIENT_AREA.left,
                                 CLIENT_AREA.top, width(CLIENT_AREA), height(CLIENT_AREA), owner, nullptr,
                                 header->hInstance, &state);
    INT_PTR result = -1;
    if (sheet) {
        state->version = callSheetCallback(*header, sheet, PSCB_GETVERSION, 0);
        state->title = askText(*header, sheet, PSCB_GETTITLE);
        state->link = askText(*header, sheet, PSCB_GETLINKTEXT);
        callSheetCallback(*header, sheet, PSCB_INITIALIZED, 0);
        std::size_t start = (header->dwFlags & PSH_USEPSTARTPAGE) ? 0 : header->nStartPage;
        for (std::size_t i = 0; (header->dwFlags & PSH_USEPSTARTPAGE) && header->pStartPage && i < state->pages.size(); ++i)
            if (state->pages[i].title == header->pStartPage) start = i;
        const bool disableOwner = owner && IsWindowEnabled(owner);
        if (disableOwner) EnableWindow(owner, FALSE);
        if (IsWindow(sheet)) {
            ShowWindow(sheet, SW_SHOW);
            SetForegroundWindow(sheet);
            if (!activatePage(sheet, *state, start < state->pages.size() ? start : 0)) SetFocus(sheet);
            runModalLoop(
                sheet, [&] { return state->ended; },
                [&](MSG& msg) { return routeSoftkey(msg) || handleSheetKey(sheet, *state, msg); });
        }
        if (disableOwner) EnableWindow(owner, TRUE);
        if (IsWindow(sheet)) DestroyWindow(sheet);
        result = state->ended ? state->result : 0;
    }
    before.restore();
    for (const SheetPage& page : state->pages) DestroyPropertySheetPage(page.handle);
    return result;
}
