// Start-up and shutdown of the service, its hook procedure and the hidden window's procedure.
#include "service/actionmenu/MenuCommands.h"
#include "service/host/DeviceEnginePlatform.h"
#include "service/host/ServiceHost.h"
#include "service/host/ServiceProgram.h"
#include "shared/Commands.h"
#include "shared/LayoutName.h"
#include "shared/ServiceSettingsFile.h"

#include <ce/keyboard.h>
#include <ce/messages.h>
#include <ce/modules.h>
#include <ce/msgbox.h>
#include <ce/threads.h>
#include <ce/windows.h>

#include <atomic>
#include <string>

namespace tapvane::service {
namespace {

inline constexpr int kEnterGuardWaits = 10;
inline constexpr DWORD kEnterGuardWaitMs = 100;
inline constexpr UINT kEnterGuardBoxStyle = 0x10030; // warning icon, set foreground
inline constexpr UINT kHookFailedBoxStyle = 0x10010; // error icon, set foreground
// The handle value the retry unhooks before installing the hook a second time.
inline HHOOK const kStaleHookHandle = reinterpret_cast<HHOOK>(1);

constexpr const WCHAR* kEnterGuardText =
    u"Tapvane Lite did not start because the Enter key has been hold down for one second.";
constexpr const WCHAR* kEnterGuardCaption = u"Tapvane Lite";
constexpr const WCHAR* kHookFailedText = u"Failed to set keyboard hook!";
constexpr const WCHAR* kHookFailedCaption = u"Error";
constexpr std::u16string_view kConfigurationProgramName = u"TapvaneLite.exe";

// The service's one thread runs the hook, the window and the loop; they find the host here.
thread_local ServiceHost* runningHost = nullptr;
// The same host for readers on other threads (runningServiceHost).
std::atomic<const ServiceHost*> shownHost = nullptr;

LRESULT hookProcedure(int, WPARAM message, LPARAM lParam) {
    if (runningHost == nullptr) return 0;
    const auto& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    return runningHost->onKeyEvent(static_cast<UINT>(message), event) ? 1 : 0;
}

LRESULT serviceWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ServiceHost* host = runningHost;
    if (host == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        host->onDestroy();
        PostQuitMessage(0);
        return 0;
    case WM_COPYDATA:
        return host->onCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
        host->onTimer(wParam);
        return 0;
    case WM_SHOW_ACTION_MENU:
        return host->onShowActionMenu(wParam, lParam);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Enter held at start (the user's way to keep the service from starting): true when it stayed down for a
// whole second.
bool enterHeldForOneSecond() {
    for (int waits = 0; GetAsyncKeyState(VK_RETURN) != 0; ++waits) {
        if (waits == kEnterGuardWaits) return true;
        Sleep(kEnterGuardWaitMs);
    }
    return false;
}

HHOOK installHook(HINSTANCE instance) {
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &hookProcedure, instance, 0);
    if (hook != nullptr) return hook;
    UnhookWindowsHookEx(kStaleHookHandle);
    return SetWindowsHookExW(WH_KEYBOARD_LL, &hookProcedure, instance, 0);
}

// TapvaneLite.exe beside the service's own executable.
std::u16string configurationProgramPath() {
    WCHAR own[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::u16string path(own, length);
    path.erase(path.rfind(u'\\') + 1);
    return path + std::u16string(kConfigurationProgramName);
}

} // namespace

const ServiceHost* runningServiceHost() {
    return shownHost;
}

int serviceMain(HINSTANCE instance, LPCWSTR) {
    const std::u16string className(kServiceWindowClass);
    const std::u16string title(kServiceWindowTitle);

    // 1. Single instance.
    if (FindWindowW(className.c_str(), title.c_str()) != nullptr) return 0;

    // 2. Enter-key guard.
    if (enterHeldForOneSecond()) {
        MessageBoxW(nullptr, kEnterGuardText, kEnterGuardCaption, kEnterGuardBoxStyle);
        return 0;
    }

    DeviceEnginePlatform platform;
    DeviceActionMenuPlatform menuPlatform(instance, serviceSettingsPath());
    ServiceHost host(platform, menuPlatform, serviceSettingsPath(), configurationProgramPath());
    runningHost = &host;

    // 3. The hook, with one retry.
    HHOOK hook = installHook(instance);
    if (hook == nullptr) {
        runningHost = nullptr;
        MessageBoxW(nullptr, kHookFailedText, kHookFailedCaption, kHookFailedBoxStyle);
        return 0;
    }

    // 4. The window class.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &serviceWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className.c_str();
    RegisterClassW(&windowClass);

    // 5., 6. The current layout and the settings file.
    host.loadLayout(serviceLayoutPath());
    host.loadSettings();

    // 7. The hidden window, which carries the timers and receives the commands.
    HWND serviceWindow = CreateWindowExW(0, className.c_str(), title.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                         instance, nullptr);
    platform.setServiceWindow(serviceWindow);
    menuPlatform.setServiceWindow(serviceWindow);
    shownHost = &host;

    // 8. The message loop, until WM_CLOSE has destroyed the window.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    // 9. The hook goes with the service.
    UnhookWindowsHookEx(hook);
    runningHost = nullptr;
    shownHost = nullptr;
    return 0;
}

} // namespace tapvane::service
