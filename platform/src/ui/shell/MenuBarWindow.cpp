// The softkey menu bar window: its buttons, the toolbar messages that read and change them, and the
// softkeys that press them.
#include "ui/shell/MenuBarWindow.h"

#include "ui/shell/Menu.h"
#include "ui/shell/ModalLoop.h"
#include "ui/shell/PopupMenuTracking.h"
#include "ui/shell/ResourceTable.h"
#include "ui/shell/ShellClasses.h"
#include "ui/shell/ShellGeometry.h"
#include "ui/shell/SoftkeyRouting.h"
#include "ui/shell/WindowStates.h"

#include "kernel/DefaultHandlers.h"

#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/menus.h>

#include <map>
#include <mutex>

namespace ce::shell {
namespace {

WindowStates<MenuBarState> bars;
std::mutex ownersMutex;
std::map<HWND, HWND>& barsByOwner() {
    static std::map<HWND, HWND> map;
    return map;
}

// A menu given by handle (SHCMBF_HMENU) becomes one button per top-level item.
MenuBarModel modelFromMenu(HMENU menu) {
    MenuBarModel model;
    auto& table = MenuTable::instance();
    auto l = table.lock();
    if (Menu* m = table.find(menu)) {
        for (std::size_t i = 0; i < m->items.size() && model.buttons.size() < 2; ++i) {
            const MenuItem& item = m->items[i];
            if (item.kind == MenuItemKind::Separator) continue;
            MenuBarButton button;
            button.idCommand = static_cast<int>(item.id);
            button.text = item.text;
            button.fsState = item.grayed ? 0 : TBSTATE_ENABLED;
            button.submenu = item.submenu ? static_cast<int>(i) : -1;
            model.buttons.push_back(std::move(button));
        }
    }
    return model;
}

LRESULT answerToolbarMessage(HWND hwnd, MenuBarState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        return out && state.model.getButton(wParam, *out) ? TRUE : FALSE;
    }
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(state.model.buttons.size());
    case TB_COMMANDTOINDEX: return state.model.indexOfCommand(static_cast<int>(wParam));
    case TB_SETBUTTONINFOW: {
        auto* info = reinterpret_cast<const TBBUTTONINFOW*>(lParam);
        return info && state.model.setButtonInfo(wParam, *info) >= 0 ? TRUE : FALSE;
    }
    case TB_GETBUTTONINFOW: {
        auto* info = reinterpret_cast<TBBUTTONINFOW*>(lParam);
        return info ? state.model.getButtonInfo(wParam, *info) : -1;
    }
    case TB_ENABLEBUTTON:
        return state.model.enableButton(static_cast<int>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)) != 0)
                   ? TRUE
                   : FALSE;
    case SHCMBM_GETMENU: return reinterpret_cast<LRESULT>(state.menu);
    case SHCMBM_OVERRIDEKEY: {
        if (wParam != VK_TBACK) return FALSE;
        const auto flags = static_cast<std::uintptr_t>(lParam);
        const WORD mask = LOWORD(flags), value = HIWORD(flags);
        state.backKeyFlags = static_cast<WORD>((state.backKeyFlags & ~mask) | (value & mask));
        return TRUE;
    }
    case SHCMBM_GETSUBMENU: {
        const int index = state.model.indexOfCommand(static_cast<int>(lParam));
        if (index < 0 || state.model.buttons[static_cast<std::size_t>(index)].submenu < 0) return 0;
        return reinterpret_cast<LRESULT>(GetSubMenu(state.menu, state.model.buttons[static_cast<std::size_t>(index)].submenu));
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

std::shared_ptr<MenuBarState> menuBarState(HWND bar) { return bars.find(bar); }

LRESULT menuBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        bars.adopt(hwnd, lParam);
        if (auto state = bars.find(hwnd)) {
            std::lock_guard lock(ownersMutex);
            barsByOwner()[state->owner] = hwnd;
        }
        return 0;
    }
    std::shared_ptr<MenuBarState> state = menuBarState(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_DESTROY) {
        if (state->ownsMenu && state->menu) DestroyMenu(state->menu);
        bars.erase(hwnd);
        std::lock_guard lock(ownersMutex);
        auto it = barsByOwner().find(state->owner);
        if (it != barsByOwner().end() && it->second == hwnd) barsByOwner().erase(it);
        return 0;
    }
    return answerToolbarMessage(hwnd, *state, message, wParam, lParam);
}

void pressMenuBarButton(HWND bar, std::size_t index) {
    std::shared_ptr<MenuBarState> state = menuBarState(bar);
    if (!state || index >= state->model.buttons.size()) return;
    const MenuBarButton button = state->model.buttons[index];
    if (!button.enabled()) return;
    HWND owner = state->owner;
    UINT command = static_cast<UINT>(button.idCommand);
    if (button.submenu >= 0) {
        HMENU popup = GetSubMenu(state->menu, button.submenu);
        if (!popup) return;
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                     MAKELPARAM(state->model.resourceId, 0));
        // The popup rises from its softkey: the left one's from the left side, the right one's from the right.
        const POINT at{index == 0 ? SCREEN_RECT.left + MENU_SCREEN_MARGIN : SCREEN_RECT.right - MENU_SCREEN_MARGIN,
                       CLIENT_AREA.bottom};
        const UINT align = (index == 0 ? TPM_LEFTALIGN : TPM_RIGHTALIGN) | TPM_BOTTOMALIGN;
        command = trackPopupMenu(popup, align | TPM_RETURNCMD | TPM_NONOTIFY, at, owner);
        if (command == 0) return;
    }
    if (IsWindow(owner)) SendMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
}

namespace {

HWND menuBarFor(const MSG& msg) {
    HWND bar = SHFindMenuBar(topLevelOf(msg.hwnd));
    return bar ? bar : SHFindMenuBar(GetForegroundWindow());
}

// Back, for a bar that overrides it: the owner hears of each transition and the key is its own.
bool routeBackKey(const MSG& msg) {
    HWND bar = menuBarFor(msg);
    std::shared_ptr<MenuBarState> state = bar ? menuBarState(bar) : nullptr;
    if (!state || state->backKeyFlags == 0) return false;
    if ((state->backKeyFlags & SHMBOF_NOTIFY) && msg.message != WM_CHAR) {
        const WORD modifiers = msg.message == WM_KEYUP ? MOD_KEYUP : 0;
        SendMessageW(state->owner, WM_HOTKEY, 0, MAKELPARAM(modifiers, VK_TBACK));
    }
    return (state->backKeyFlags & SHMBOF_NODEFAULT) != 0;
}

} // namespace

bool routeSoftkey(const MSG& msg) {
    if (msg.wParam == VK_TBACK && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR))
        return routeBackKey(msg);
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return false;
    if (msg.wParam != VK_TSOFT1 && msg.wParam != VK_TSOFT2) return false;
    HWND bar = menuBarFor(msg);
    std::shared_ptr<MenuBarState> state = bar ? menuBarState(bar) : nullptr;
    if (!state) return false;
    const int index = msg.wParam == VK_TSOFT1 ? 0 : 1;
    // A key-down of a softkey that was already down is the keyboard's repeat and presses nothing more;
    // the key-up only finishes the press.
    constexpr LPARAM KEY_WAS_DOWN = LPARAM{1} << 30;
    if (msg.message == WM_KEYDOWN && !(msg.lParam & KEY_WAS_DOWN)) pressMenuBarButton(bar, static_cast<std::size_t>(index));
    return true;
}

namespace {

// The softkeys of a message that reaches DispatchMessageW. A loop that routes them itself never dispatches
// the ones it took, so each press is routed once. A disabled window takes no keys: while a message box
// keeps its owner disabled, the owner's menu bar is not pressed.
bool routeDispatchedSoftkey(const MSG& msg) {
    if (!IsWindowEnabled(topLevelOf(msg.hwnd))) return false;
    return routeSoftkey(msg);
}

// Every message loop gets its softkeys, however the program wrote it.
[[maybe_unused]] const bool routedOnDispatch = (kernel::installDispatchFilter(routeDispatchedSoftkey), true);

} // namespace

} // namespace ce::shell

using namespace ce::shell;

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    if (!info || (info->cbSize != SHMENUBARINFO_DEVICE_SIZE && info->cbSize != sizeof(SHMENUBARINFO)) ||
        !IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    registerShellClasses();
    auto state = std::make_shared<MenuBarState>();
    state->owner = info->hwndParent;
    state->flags = info->dwFlags;
    if (info->dwFlags & SHCMBF_HMENU) {
        state->menu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(info->nToolBarId));
        state->model = modelFromMenu(state->menu);
    } else if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        const ce::MenuBarTemplate* bar = findMenuBar(info->hInstRes, static_cast<WORD>(info->nToolBarId));
        if (!bar) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return FALSE;
        }
        state->model = MenuBarModel::fromTemplate(*bar, info->hInstRes);
        if (bar->menuId) {
            state->menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(bar->menuId));
            state->ownsMenu = state->menu != nullptr;
        }
    }
    state->model.resourceId = static_cast<WORD>(info->nToolBarId);
    // The bar is a child of its owner, so that it lives and dies with it and never takes the foreground,
    // placed over the softkey strip of the screen whatever the owner's size.
    POINT at{SCREEN_RECT.left, CLIENT_AREA.bottom};
    ScreenToClient(info->hwndParent, &at);
    const DWORD style = WS_CHILD | ((info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE);
    HWND bar = CreateWindowExW(0, MENU_BAR_CLASS, u"", style, at.x, at.y, SCREEN_WIDTH, SOFTKEY_BAR_HEIGHT,
                               info->hwndParent, nullptr, info->hInstRes, &state);
    if (!bar) {
        if (state->ownsMenu) DestroyMenu(state->menu);
        return FALSE;
    }
    info->hwndMB = bar;
    return TRUE;
}

HWND SHFindMenuBar(HWND owner) {
    std::lock_guard lock(ownersMutex);
    auto it = barsByOwner().find(owner);
    return it == barsByOwner().end() ? nullptr : it->second;
}

void SHSendBackToFocusWindow(UINT message, WPARAM, LPARAM lParam) {
    const auto flags = static_cast<std::uintptr_t>(lParam);
    if (message != WM_HOTKEY || HIWORD(flags) != VK_TBACK) return;
    HWND focus = GetFocus();
    if (!focus) return;
    // The lParam of a key message: one repeat, and for the key-up the key's previous and new states.
    constexpr LPARAM PRESS = 1;
    constexpr LPARAM RELEASE = PRESS | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    if (LOWORD(flags) & MOD_KEYUP) {
        SendMessageW(focus, WM_KEYUP, VK_BACK, RELEASE);
        return;
    }
    SendMessageW(focus, WM_KEYDOWN, VK_BACK, PRESS);
    SendMessageW(focus, WM_CHAR, VK_BACK, PRESS);
}
