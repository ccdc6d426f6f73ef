#include "device/programs/home/HomeScreen.h"

#include "device/image/DeviceImage.h"
#include "device/programs/home/HomeMenu.h"

#include "core/Inspect.h"
#include "kernel/Programs.h"
#include "storage/TextCodec.h"

#include <ce/files.h>
#include <ce/keyboard.h>
#include <ce/menubar.h>
#include <ce/menus.h>
#include <ce/resources.h>
#include <ce/shellexec.h>
#include <ce/shortcuts.h>
#include <ce/windows.h>

#include <array>
#include <mutex>

namespace tapvane::home {
namespace {

// The client area between the title bar (22 pixels) and the softkey bar (26 pixels) of the 240 × 320 screen.
constexpr int kLeft = 0, kTop = 22, kWidth = 240, kHeight = 272;
constexpr int kRowHeight = 14; // a list box's row: a line of text and a pixel above and below

// The softkeys: "Start" starts the selected program; "Programs" lists them all in a menu, numbered, so
// that a digit starts one. The menu's items are made afresh each time it opens.
constexpr WORD IDR_HOME_MENUBAR = 1100;
constexpr WORD IDR_HOME_MENU = 1101;
constexpr UINT IDM_HOME_START = 51001;
constexpr UINT IDM_HOME_PROGRAMS = 51002;
constexpr UINT IDM_HOME_FIRST_PROGRAM = 51100; // + the program's place in the list

constexpr std::array<ce::MenuItemTemplate, 0> kProgramItems{};
constexpr ce::MenuTemplate kProgramsPopup{0, kProgramItems};
constexpr std::array kMenuPopups{ce::MenuItemTemplate{MF_POPUP, 0, u"Programs", &kProgramsPopup}};
constexpr std::array kMenus{ce::MenuTemplate{IDR_HOME_MENU, kMenuPopups}};
constexpr std::array kMenuBarButtons{
    ce::MenuBarButtonTemplate{static_cast<int>(IDM_HOME_START), 0, u"Start", TBSTATE_ENABLED,
                              TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, -1},
    ce::MenuBarButtonTemplate{static_cast<int>(IDM_HOME_PROGRAMS), 0, u"Programs", TBSTATE_ENABLED,
                              TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 0},
};
constexpr std::array kMenuBars{ce::MenuBarTemplate{IDR_HOME_MENUBAR, IDR_HOME_MENU, kMenuBarButtons}};
constexpr ce::ModuleResources kResources{{}, kMenus, kMenuBars, {}, {}};

// One home screen per device. The describer reads the menu from the emulator's thread while the device
// stands still; the mutex makes that hand-over explicit.
std::mutex homeMutex;
HWND homeWindow = nullptr;
HomeMenu menu;

std::vector<std::u16string> startMenuFiles() {
    std::vector<std::u16string> names;
    const std::u16string pattern = std::u16string(image::kProgramsFolder) + u"\\*.lnk";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

void reload() {
    auto files = startMenuFiles();
    std::lock_guard lock(homeMutex);
    menu.load(image::kProgramsFolder, files);
}

// Starts the program a shortcut names: its command line is the program's path, quoted when it has
// spaces, and the arguments after it.
void startShortcut(const std::u16string& shortcut) {
    if (shortcut.empty()) return;
    WCHAR target[MAX_PATH] = {};
    if (!SHGetShortcutTarget(shortcut.c_str(), target, MAX_PATH)) return; // a broken shortcut starts nothing
    const auto [program, arguments] = ce::kernel::splitCommandLine(target);
    SHELLEXECUTEINFO info{};
    info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    info.lpFile = program.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.nShow = SW_SHOW;
    ShellExecuteEx(&info); // a program that cannot start leaves the home screen as it is
}

void startSelected() {
    std::u16string shortcut;
    {
        std::lock_guard lock(homeMutex);
        if (const HomeEntry* entry = menu.selectedEntry()) shortcut = entry->shortcut;
    }
    startShortcut(shortcut);
}

void startEntry(std::size_t index) {
    std::u16string shortcut;
    {
        std::lock_guard lock(homeMutex);
        if (index < menu.entries().size()) shortcut = menu.entries()[index].shortcut;
    }
    startShortcut(shortcut);
}

void createMenuBar(HWND hwnd, HINSTANCE instance) {
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = hwnd;
    bar.dwFlags = SHCMBF_HIDESIPBUTTON;
    bar.nToolBarId = IDR_HOME_MENUBAR;
    bar.hInstRes = instance;
    SHCreateMenuBar(&bar); // without its bar the list still works by its keys
}

// The "Programs" menu, made from the list as it is now.
void fillProgramsMenu(HMENU popup) {
    while (GetMenuItemCount(popup) > 0) DeleteMenu(popup, 0, MF_BYPOSITION);
    std::lock_guard lock(homeMutex);
    for (std::size_t i = 0; i < menu.entries().size(); ++i) {
        const std::u16string& name = menu.entries()[i].name;
        AppendMenuW(popup, MF_STRING, IDM_HOME_FIRST_PROGRAM + static_cast<UINT>(i), name.c_str());
    }
}

LRESULT onCommand(UINT command) {
    if (command == IDM_HOME_START) startSelected();
    else if (command >= IDM_HOME_FIRST_PROGRAM) startEntry(command - IDM_HOME_FIRST_PROGRAM);
    return 0;
}

LRESULT onKeyDown(WPARAM key) {
    std::lock_guard lock(homeMutex);
    switch (key) {
    case VK_UP: menu.moveUp(); return 0;
    case VK_DOWN: menu.moveDown(); return 0;
    default: return 0;
    }
}

LRESULT homeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        reload();
        createMenuBar(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam)->hInstance);
        return 0;
    case WM_INITMENUPOPUP: fillProgramsMenu(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_COMMAND: return onCommand(LOWORD(wParam));
    case WM_ACTIVATE:
        // The Start Menu may have changed while another program was in front.
        if (LOWORD(wParam) != WA_INACTIVE) reload();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            startSelected();
            return 0;
        }
        return onKeyDown(wParam);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The Home and End keys belong to the shell: whatever program is in front, each brings the home screen
// back, and the program keeps running behind it.
LRESULT homeKeyHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code != HC_ACTION || (event->vkCode != VK_THOME && event->vkCode != VK_TEND)) return 0;
    if (wParam == WM_KEYDOWN) {
        HWND home = nullptr;
        {
            std::lock_guard lock(homeMutex);
            home = homeWindow;
        }
        if (home) {
            SetForegroundWindow(home);
            SetFocus(home);
        }
    }
    return 1;
}

int homeMain(HINSTANCE instance, LPCWSTR) {
    // One home screen: started again, it comes forward.
    if (HWND running = FindWindowW(kHomeWindowClass, nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }
    WNDCLASSW cls{};
    cls.lpfnWndProc = homeProc;
    cls.hInstance = instance;
    cls.lpszClassName = kHomeWindowClass;
    if (!RegisterClassW(&cls)) return 1;
    HWND hwnd = CreateWindowExW(0, kHomeWindowClass, kHomeTitle, WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr,
                                nullptr, instance, nullptr);
    if (!hwnd) return 1;
    {
        std::lock_guard lock(homeMutex);
        homeWindow = hwnd;
    }
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, homeKeyHook, instance, 0);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (hook) UnhookWindowsHookEx(hook);
    std::lock_guard lock(homeMutex);
    homeWindow = nullptr;
    return static_cast<int>(msg.wParam);
}

// The page draws the home screen as a list box: its items and the selected one.
void describeHome(HWND, nlohmann::json& state) {
    std::lock_guard lock(homeMutex);
    nlohmann::json items = nlohmann::json::array();
    for (const auto& entry : menu.entries()) items.push_back(ce::storage::toUtf8(entry.name).value_or("?"));
    state["kind"] = "listbox";
    state["items"] = std::move(items);
    state["selected"] = menu.selected();
    // Drawn as a list box's rows, from the top of the client area.
    state["itemHeight"] = kRowHeight;
    nlohmann::json shown = nlohmann::json::array();
    for (int i = 0; i < static_cast<int>(menu.entries().size()) && (i + 1) * kRowHeight <= kHeight; ++i)
        shown.push_back({{"index", i}, {"rect", {0, i * kRowHeight, kWidth, (i + 1) * kRowHeight}}});
    state["shown"] = std::move(shown);
}

} // namespace

void registerHomeProgram() {
    ce::kernel::registerProgram(std::u16string(image::kHomePath), homeMain, &kResources);
    ce::inspect::registerDescriber(kHomeWindowClass, describeHome);
}

} // namespace tapvane::home
