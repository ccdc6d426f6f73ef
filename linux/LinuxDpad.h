// The D-pad on Linux: the selection with the arrows under the selection modifier works as on the device,
// in its three cursor modes. The action menu needs a window system, so the centre button (Enter) passes as
// a plain key, and there is no caret to ask for: every window is taken to have one.
#pragma once

#include "service/actionmenu/ActionMenu.h"
#include "service/actionmenu/ActionMenuPlatform.h"
#include "service/engine/DpadKeys.h"

namespace tapvane::linuxkbd {

// The caret position the action menu is told of: any nonzero value says there is a caret.
inline constexpr DWORD kAssumedCaret = 1;

class LinuxActionMenuPlatform final : public service::ActionMenuPlatform {
public:
    HWND FindWindowW(LPCWSTR, LPCWSTR) override { return nullptr; }
    BOOL IsWindowVisible(HWND) override { return FALSE; }
    DWORD queryCaretPosition(HWND) override { return kAssumedCaret; }
    BOOL PostMessageW(UINT, WPARAM, LPARAM) override { return FALSE; }
    BOOL GetWindowRect(HWND, RECT*) override { return FALSE; }
    HMENU LoadMenuW(UINT) override { return nullptr; }
    HMENU GetSubMenu(HMENU, int) override { return nullptr; }
    BOOL CheckMenuRadioItem(HMENU, UINT, UINT, UINT, UINT) override { return FALSE; }
    BOOL TrackPopupMenuEx(HMENU, UINT, int, int) override { return FALSE; }
    BOOL DestroyMenu(HMENU) override { return FALSE; }
    // No menu changes the cursor mode here, so there is never a record to write back.
    void saveRecord(const SettingsRecord&) override {}
};

// Hands Enter back to the engine and the arrows to the action menu's selection.
class LinuxDpadKeys final : public service::DpadKeys {
public:
    explicit LinuxDpadKeys(service::ActionMenu& menu) : menu_(menu) {}
    service::DpadDecision dpadKeyDown(unsigned vk, HWND focusWindow, bool swallowKey) override;
    service::DpadDecision dpadKeyUp(unsigned vk, HWND focusWindow, bool swallowKey) override;

private:
    service::ActionMenu& menu_;
};

} // namespace tapvane::linuxkbd
