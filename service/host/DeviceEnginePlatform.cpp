#include "service/host/DeviceEnginePlatform.h"

#include "service/host/CaretProbe.h"
#include "shared/ServiceSettingsFile.h"

#include <ce/keyboard.h>
#include <ce/menus.h>
#include <ce/modules.h>
#include <ce/resources.h>
#include <ce/windows.h>

namespace tapvane::service {

void DeviceEnginePlatform::keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extraInfo) {
    ::keybd_event(vk, scan, flags, extraInfo);
}

BOOL DeviceEnginePlatform::PostKeybdMessage(HWND hwnd, UINT vk, UINT keyStateFlags, UINT count,
                                            const UINT* shiftStates, const UINT* characters) {
    return ::PostKeybdMessage(hwnd, vk, keyStateFlags, count, shiftStates, characters);
}

SHORT DeviceEnginePlatform::GetAsyncKeyState(int vk) {
    return ::GetAsyncKeyState(vk);
}

UINT DeviceEnginePlatform::GetAsyncShiftFlags(UINT vk) {
    return ::GetAsyncShiftFlags(vk);
}

DWORD DeviceEnginePlatform::GetTickCount() {
    return ::GetTickCount();
}

HWND DeviceEnginePlatform::foregroundKeyboardTarget() {
    return ::GetForegroundKeyboardTarget();
}

// The return value is the thread id; the process id comes back only through the pointer.
DWORD DeviceEnginePlatform::GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    return ::GetWindowThreadProcessId(hwnd, processId);
}

DWORD DeviceEnginePlatform::GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) {
    return ::GetModuleFileNameW(module, buffer, size);
}

int DeviceEnginePlatform::CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                                         int secondCount) {
    return ::CompareStringW(locale, flags, first, firstCount, second, secondCount);
}

// With no callback, expiry arrives as WM_TIMER at the service window. Setting an id that is
// already running on that window replaces the timer, which restarts its wait.
UINT_PTR DeviceEnginePlatform::SetTimer(UINT_PTR id, UINT elapse) {
    return ::SetTimer(serviceWindow_, id, elapse, nullptr);
}

// A timer is identified by window and id together, so this must name the same window as SetTimer.
BOOL DeviceEnginePlatform::KillTimer(UINT_PTR id) {
    return ::KillTimer(serviceWindow_, id);
}

BOOL DeviceEnginePlatform::IsWindow(HWND hwnd) {
    return ::IsWindow(hwnd);
}

// Returns only after the receiving window has handled the message, so a slow receiver holds up the
// service's thread.
LRESULT DeviceEnginePlatform::SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(hwnd, message, wParam, lParam);
}

HWND DeviceActionMenuPlatform::FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    return ::FindWindowW(className, windowName);
}

BOOL DeviceActionMenuPlatform::IsWindowVisible(HWND hwnd) {
    return ::IsWindowVisible(hwnd);
}

// The namespace qualifier picks the free function of the caret probe; the bare name would be this
// member.
DWORD DeviceActionMenuPlatform::queryCaretPosition(HWND window) {
    return service::queryCaretPosition(window);
}

// Only queues the message: the caller continues before the service window handles it.
BOOL DeviceActionMenuPlatform::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(serviceWindow_, message, wParam, lParam);
}

BOOL DeviceActionMenuPlatform::GetWindowRect(HWND hwnd, RECT* rect) {
    return ::GetWindowRect(hwnd, rect);
}

// A resource id is 16 bits wide, so the cast keeps the low word: 0x10065 would load menu 0x65.
HMENU DeviceActionMenuPlatform::LoadMenuW(UINT resourceId) {
    return ::LoadMenuW(instance_, MAKEINTRESOURCEW(static_cast<WORD>(resourceId)));
}

HMENU DeviceActionMenuPlatform::GetSubMenu(HMENU menu, int position) {
    return ::GetSubMenu(menu, position);
}

BOOL DeviceActionMenuPlatform::CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    return ::CheckMenuRadioItem(menu, first, last, check, flags);
}

BOOL DeviceActionMenuPlatform::TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y) {
    return ::TrackPopupMenuEx(menu, flags, x, y, serviceWindow_, nullptr);
}

// Destroys the submenus too, so a handle obtained from GetSubMenu is dead afterwards.
BOOL DeviceActionMenuPlatform::DestroyMenu(HMENU menu) {
    return ::DestroyMenu(menu);
}

void DeviceActionMenuPlatform::saveRecord(const SettingsRecord& record) {
    // A write that meets the file opened by the configuration program fails; the service reports nothing.
    (void)tapvane::saveRecord(record, settingsPath_);
}

} // namespace tapvane::service
