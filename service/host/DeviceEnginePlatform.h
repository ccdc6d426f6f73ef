// The engine's and the action menu's device operations, bound to the device for the service's one thread.
// Timers, posted messages and tracked menus belong to the service window, which the host supplies once it
// has created it.
#pragma once

#include "service/actionmenu/ActionMenuPlatform.h"
#include "service/engine/EnginePlatform.h"

#include <ce/types.h>

#include <string>

namespace tapvane::service {

class DeviceEnginePlatform final : public EnginePlatform {
public:
    void setServiceWindow(HWND window) { serviceWindow_ = window; }

    void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extraInfo) override;
    BOOL PostKeybdMessage(HWND hwnd, UINT vk, UINT keyStateFlags, UINT count, const UINT* shiftStates,
                          const UINT* characters) override;
    SHORT GetAsyncKeyState(int vk) override;
    UINT GetAsyncShiftFlags(UINT vk) override;
    DWORD GetTickCount() override;
    HWND foregroundKeyboardTarget() override;
    DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) override;
    DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) override;
    int CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                       int secondCount) override;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) override;
    BOOL KillTimer(UINT_PTR id) override;
    BOOL IsWindow(HWND hwnd) override;
    LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND serviceWindow_ = nullptr;
};

class DeviceActionMenuPlatform final : public ActionMenuPlatform {
public:
    // `settingsPath` is where saveRecord writes the record back.
    DeviceActionMenuPlatform(HINSTANCE instance, std::u16string settingsPath)
        : instance_(instance), settingsPath_(std::move(settingsPath)) {}
    void setServiceWindow(HWND window) { serviceWindow_ = window; }

    HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) override;
    BOOL IsWindowVisible(HWND hwnd) override;
    DWORD queryCaretPosition(HWND window) override;
    BOOL PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL GetWindowRect(HWND hwnd, RECT* rect) override;
    HMENU LoadMenuW(UINT resourceId) override;
    HMENU GetSubMenu(HMENU menu, int position) override;
    BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) override;
    BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y) override;
    BOOL DestroyMenu(HMENU menu) override;
    void saveRecord(const SettingsRecord& record) override;

private:
    HINSTANCE instance_;
    std::u16string settingsPath_;
    HWND serviceWindow_ = nullptr;
};

} // namespace tapvane::service
