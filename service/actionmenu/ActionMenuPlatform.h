// The device operations of the action menu beyond those of the engine. The service host binds them; where
// a call concerns the service window (posting, the owner of the menu), the binding supplies it.
#pragma once

#include "shared/SettingsRecord.h"

#include <ce/types.h>

namespace tapvane::service {

class ActionMenuPlatform {
public:
    virtual ~ActionMenuPlatform() = default;

    virtual HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) = 0;
    virtual BOOL IsWindowVisible(HWND hwnd) = 0;
    // The caret of the window's own thread in screen coordinates, packed as (x & 0xFFFF) | (y << 16);
    // 0 when the window has no caret.
    virtual DWORD queryCaretPosition(HWND window) = 0;
    // Post to the service window.
    virtual BOOL PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual BOOL GetWindowRect(HWND hwnd, RECT* rect) = 0;
    // A menu resource of the service.
    virtual HMENU LoadMenuW(UINT resourceId) = 0;
    virtual HMENU GetSubMenu(HMENU menu, int position) = 0;
    virtual BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) = 0;
    // Track a popup menu owned by the service window; the chosen command, or 0.
    virtual BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y) = 0;
    virtual BOOL DestroyMenu(HMENU menu) = 0;
    // Write the record back to the settings file.
    virtual void saveRecord(const SettingsRecord& record) = 0;
};

} // namespace tapvane::service
