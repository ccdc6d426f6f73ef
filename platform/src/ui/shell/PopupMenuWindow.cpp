// Popup menus on screen: a window of class "MNU" for each open level, and the modal loop in which the
// menu has the keyboard until an item is chosen or the menu is dismissed.
#include "ui/shell/Menu.h"
#include "ui/shell/ModalLoop.h"
#include "ui/shell/PopupMenuTracking.h"
#include "ui/shell/ShellClasses.h"
#include "ui/shell/ShellGeometry.h"

#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/menus.h>

#include <map>
#include <mutex>

namespace ce::shell {
namespace {

std::mutex mutex;
std::map<HWND, std::pair<PopupMenuTrack*, std::size_t>>& shown() {
    static std::map<HWND, std::pair<PopupMenuTrack*, std::size_t>> map;
    return map;
}

HWND showLevel(PopupMenuTrack& track, std::size_t level, const RECT& rect, HWND owner) {
    HWND window = CreateWindowExW(WS_EX_TOPMOST, POPUP_MENU_CLASS, u"", WS_POPUP, rect.left, rect.top, width(rect),
                                  height(rect), owner, nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    {
        std::lock_guard lock(mutex);
        shown()[window] = {&track, level};
    }
    ShowWindow(window, SW_SHOW);
    return window;
}

void closeLevel(HWND window) {
    {
        std::lock_guard lock(mutex);
        shown().erase(window);
    }
    if (IsWindow(window)) DestroyWindow(window);
}

// Brings the windows in line with the navigator's levels after a key: a submenu opened gets a window
// beside its item, a submenu closed loses its window. The keyboard stays on the deepest level.
void syncWindows(PopupMenuTrack& track, HWND owner) {
    const auto& levels = track.navigator.levels();
    while (track.windows.size() > levels.size()) {
        closeLevel(track.windows.back());
        track.windows.pop_back();
    }
    while (track.windows.size() < levels.size()) {
        const std::size_t level = track.windows.size();
        RECT parent{};
        GetWindowRect(track.windows.back(), &parent);
        // The submenu opens beside the row of the item that opened it.
        const std::vector<RECT> rows = popupMenuRows(levels[level - 1].menu);
        const auto opener = static_cast<std::size_t>(levels[level - 1].highlight);
        const LONG rowTop = parent.top + (opener < rows.size() ? rows[opener].top : 0);
        const RECT rect =
            placeSubmenu(parent, rowTop, popupMenuSize(levels[level].menu), SCREEN_RECT, MENU_SCREEN_MARGIN);
        HWND window = showLevel(track, level, rect, owner);
        if (!window) break;
        track.windows.push_back(window);
    }
    if (!track.windows.empty()) SetFocus(track.windows.back());
}

// The focus left a level of the menu for `next`: unless that is another level of the same menu (a
// submenu opening, or closing back to its parent), the menu is dismissed, and its loop, waiting for a
// message, is woken to see it.
void dismissOnFocusLoss(HWND level, HWND next) {
    if (!next) return;
    PopupMenuTrack* track = nullptr;
    {
        std::lock_guard lock(mutex);
        auto it = shown().find(level);
        if (it == shown().end()) return;
        track = it->second.first;
        // A level is known here from the moment its window exists, before the track lists it.
        auto other = shown().find(next);
        if (other != shown().end() && other->second.first == track) return;
    }
    if (track->outcome != MenuOutcome::Open) return;
    track->outcome = MenuOutcome::Dismissed;
    track->focusLost = true;
    PostMessageW(level, WM_NULL, 0, 0);
}

bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

} // namespace

UINT trackPopupMenu(HMENU menu, UINT flags, POINT at, HWND owner) {
    if (!MenuTable::instance().find(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return 0;
    }
    registerShellClasses();
    if (!(flags & TPM_NONOTIFY) && owner) SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    const SavedFocus before = SavedFocus::take();
    PopupMenuTrack track{PopupMenuNavigator(menu), {}, MenuOutcome::Open};
    HWND top = showLevel(track, 0, placePopup(at, flags, popupMenuSize(menu), SCREEN_RECT), owner);
    if (!top) return 0;
    track.windows.push_back(top);
    SetForegroundWindow(top);
    SetFocus(top);
    // While the menu is open it has the keyboard: every key message of this thread is the menu's.
    runModalLoop(
        top, [&] { return track.outcome != MenuOutcome::Open; },
        [&](MSG& msg) {
            if (!isKeyMessage(msg.message)) return false;
            if (msg.message == WM_KEYDOWN) {
                UINT vk = static_cast<UINT>(msg.wParam);
                // The left softkey selects like Action; the right one closes the whole menu.
                if (vk == VK_TSOFT1) vk = VK_RETURN;
                track.outcome = vk == VK_TSOFT2 ? MenuOutcome::Dismissed : track.navigator.press(vk);
                if (track.outcome == MenuOutcome::Open) syncWindows(track, owner);
            }
            return true;
        });
    for (auto it = track.windows.rbegin(); it != track.windows.rend(); ++it) closeLevel(*it);
    if (!track.focusLost) before.restore();
    return track.outcome == MenuOutcome::Chosen ? track.navigator.chosen() : 0;
}

const PopupMenuTrack* popupMenuTrackOf(HWND window, std::size_t* level) {
    std::lock_guard lock(mutex);
    auto it = shown().find(window);
    if (it == shown().end()) return nullptr;
    if (level) *level = it->second.second;
    return it->second.first;
}

LRESULT popupMenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Keys reach the menu through its modal loop; a menu window never activates anything on its own.
    if (message == WM_KILLFOCUS) dismissOnFocusLoss(hwnd, reinterpret_cast<HWND>(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace ce::shell

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*) {
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const UINT command = ce::shell::trackPopupMenu(menu, flags, POINT{x, y}, owner);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
    if (command != 0 && owner) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    return command != 0 ? TRUE : FALSE;
}
