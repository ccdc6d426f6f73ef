/*
 * Runs a one-window text editor: notesMain creates the main window and pumps messages until
 * WM_DESTROY posts the quit message. WM_CREATE builds a child edit and a softkey bar, and the
 * window procedure then turns commands and the Back key into changes of the edit or the end of the
 * window. The edit's handle lives in the main window's user data, so editOf gives null until
 * onCreate has stored it. A press of Back is remembered in a window property from its first
 * key-down to its release.
 */
#include "device/programs/notes/NotesProgram.h"

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>
#include <ce/menubar.h>
#include <ce/menus.h>
#include <ce/messages.h>
#include <ce/windows.h>

#include <array>
#include <string>

namespace tapvane::notes {
namespace {

constexpr std::array kMenuItems{ce::MenuItemTemplate{MF_STRING, IDM_NOTES_CLEAR, u"Clear"}};
constexpr ce::MenuTemplate kMenuPopup{0, kMenuItems};
// The item holds the address of kMenuPopup, so the popup must be a constant with static storage
// and be declared before this line.
constexpr std::array kMenuPopups{ce::MenuItemTemplate{MF_POPUP, 0, u"Menu", &kMenuPopup}};
constexpr std::array kMenus{ce::MenuTemplate{IDR_NOTES_MENU, kMenuPopups}};

constexpr std::array kMenuBarButtons{
    ce::MenuBarButtonTemplate{static_cast<int>(IDM_NOTES_DONE), 0, u"Done", TBSTATE_ENABLED,
                              TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, -1},
    ce::MenuBarButtonTemplate{static_cast<int>(IDM_NOTES_MENU), 0, u"Menu", TBSTATE_ENABLED,
                              TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 0},
};
constexpr std::array kMenuBars{ce::MenuBarTemplate{IDR_NOTES_MENUBAR, IDR_NOTES_MENU, kMenuBarButtons}};

constexpr ce::ModuleResources kResources{{}, kMenus, kMenuBars, {}, {}};

// The edit is kept in the main window's user data.
HWND editOf(HWND main) {
    return reinterpret_cast<HWND>(GetWindowLongPtrW(main, GWL_USERDATA));
}

LRESULT onCreate(HWND hwnd, const CREATESTRUCTW& create) {
    HINSTANCE instance = create.hInstance;
    RECT client{};
    GetClientRect(hwnd, &client);
    HWND edit = CreateWindowExW(
        0, WC_EDIT, u"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL, 0,
        0, client.right - client.left, client.bottom - client.top, hwnd,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(IDC_NOTES_EDIT)), instance, nullptr);
    // A result of -1 from WM_CREATE makes CreateWindowExW return null, so notesMain ends with 1.
    if (edit == nullptr) return -1;
    SetWindowLongPtrW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(edit));

    SHMENUBARINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = hwnd;
    bar.dwFlags = SHCMBF_HIDESIPBUTTON;
    bar.nToolBarId = IDR_NOTES_MENUBAR;
    bar.hInstRes = instance;
    // A menu bar that cannot be made does not stop Notes: it runs on without softkeys and without
    // the override of Back.
    if (SHCreateMenuBar(&bar)) {
        // Back is Notes' own, as in every Smartphone program with a text field.
        constexpr WORD kOverride = SHMBOF_NODEFAULT | SHMBOF_NOTIFY;
        // The low word is the mask of flags to change and the high word their new values. Passing
        // the same word twice therefore sets both: no default handling of Back, and a WM_HOTKEY to
        // this window instead.
        SendMessageW(bar.hwndMB, SHCMBM_OVERRIDEKEY, VK_TBACK, MAKELPARAM(kOverride, kOverride));
    }
    return 0;
}

// Back erases the character before the caret; a press of Back on an empty text closes Notes, once the
// key is let go, so that holding Back to erase a line never closes Notes as well.
enum class BackPress { None, OnText, OnEmptyText };
// The property holds a BackPress cast to a handle. A missing property reads as null, which is
// BackPress::None.
constexpr char16_t kBackPressProperty[] = u"NotesBackPress";

LRESULT onBackKey(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const bool released = (LOWORD(static_cast<std::uintptr_t>(lParam)) & MOD_KEYUP) != 0;
    auto press = static_cast<BackPress>(reinterpret_cast<std::uintptr_t>(GetPropW(hwnd, kBackPressProperty)));
    const bool empty = GetWindowTextLengthW(editOf(hwnd)) == 0;
    if (!released) {
        // Only the first key-down of a press decides its kind. With "a" in the edit, holding Back
        // records OnText; later repeats find the edit empty, but the record stays OnText and the
        // release closes nothing.
        if (press == BackPress::None) press = empty ? BackPress::OnEmptyText : BackPress::OnText;
        SetPropW(hwnd, kBackPressProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(press)));
        if (!empty) SHSendBackToFocusWindow(WM_HOTKEY, wParam, lParam);
        return 0;
    }
    // Forgetting the press here lets the next key-down be judged afresh.
    RemovePropW(hwnd, kBackPressProperty);
    SHSendBackToFocusWindow(WM_HOTKEY, wParam, lParam);
    // This comes last because destroying the main window destroys the edit too. The text must have
    // been empty at the first key-down and still be empty at the release.
    if (press == BackPress::OnEmptyText && empty) DestroyWindow(hwnd);
    return 0;
}

LRESULT onCommand(HWND hwnd, UINT command) {
    switch (command) {
    case IDM_NOTES_DONE:
        DestroyWindow(hwnd);
        return 0;
    case IDM_NOTES_CLEAR:
        SetWindowTextW(editOf(hwnd), u"");
        return 0;
    default:
        return 0;
    }
}

LRESULT notesWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return onCreate(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_SETFOCUS:
        // The edit is the only thing to type into: it keeps the focus whenever Notes has it.
        SetFocus(editOf(hwnd));
        return 0;
    case WM_SIZE: {
        RECT client{};
        GetClientRect(hwnd, &client);
        MoveWindow(editOf(hwnd), 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
        return 0;
    }
    case WM_COMMAND:
        return onCommand(hwnd, LOWORD(wParam));
    case WM_HOTKEY:
        // For WM_HOTKEY the high word of lParam is the key and the low word its modifiers, where
        // onBackKey looks for MOD_KEYUP.
        if (HIWORD(static_cast<std::uintptr_t>(lParam)) == VK_TBACK) return onBackKey(hwnd, wParam, lParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

const ce::ModuleResources& notesResources() {
    return kResources;
}

int notesMain(HINSTANCE instance, LPCWSTR) {
    // The Windows calls need terminated strings, which a string_view does not promise, hence the
    // copies.
    const std::u16string className(kNotesWindowClass);
    const std::u16string title(kNotesTitle);
    // One Notes: started again, the running one comes forward with its text.
    if (HWND running = FindWindowW(className.c_str(), nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &notesWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className.c_str();
    RegisterClassW(&windowClass);

    // A full-screen window fills the client area: below the title bar, above the softkey bar.
    const int titleBar = GetSystemMetrics(SM_CYCAPTION);
    // On a screen 320 high with a title bar of 24 and a softkey bar of 26, the window starts at 24
    // and is 270 high.
    const int clientHeight = GetSystemMetrics(SM_CYSCREEN) - titleBar - GetSystemMetrics(SM_CYMENU);
    HWND main = CreateWindowExW(0, className.c_str(), title.c_str(), WS_VISIBLE, 0, titleBar,
                                GetSystemMetrics(SM_CXSCREEN), clientHeight, nullptr, nullptr, instance, nullptr);
    if (main == nullptr) return 1;
    SetForegroundWindow(main);
    SetFocus(editOf(main));

    MSG msg;
    // The comparison with 0 ends the loop on WM_QUIT, which gives 0, and also on an error, which
    // gives -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

} // namespace tapvane::notes
