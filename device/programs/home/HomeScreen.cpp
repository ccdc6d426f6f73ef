#include "device/programs/home/HomeScreen.h"

#include "device/image/DeviceImage.h"
#include "device/programs/home/HomeMenu.h"

#include "core/Inspect.h"
#include "kernel/Programs.h"
#include "storage/TextCodec.h"

#include <ce/files.h>
#include <ce/keyboard.h>
#include <ce/shellexec.h>
#include <ce/shortcuts.h>
#include <ce/windows.h>

#include <mutex>

namespace tapvane::home {
namespace {

// The client area between the title bar (22 pixels) and the softkey bar (26 pixels) of the 240 × 320 screen.
constexpr int kLeft = 0, kTop = 22, kWidth = 240, kHeight = 272;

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
void startSelected() {
    std::u16string shortcut;
    {
        std::lock_guard lock(homeMutex);
        if (const HomeEntry* entry = menu.selectedEntry()) shortcut = entry->shortcut;
    }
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
    case WM_CREATE: reload(); return 0;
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

// The Home key belongs to the shell: whatever program is in front, it brings the home screen back.
LRESULT homeKeyHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code != HC_ACTION || event->vkCode != VK_THOME) return 0;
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
}

} // namespace

void registerHomeProgram() {
    ce::kernel::registerProgram(std::u16string(image::kHomePath), homeMain);
    ce::inspect::registerDescriber(kHomeWindowClass, describeHome);
}

} // namespace tapvane::home
