// Visibility, activation and the keyboard focus.
#include "kernel/DefaultHandlers.h"
#include "kernel/Messages.h"
#include "kernel/WindowManager.h"

#include <ce/errors.h>

namespace ce::kernel {
namespace {

// The walk starts at hwnd itself, so a window counts as within itself, and a handle that names no
// window gives false. It reads the parent links, so the caller must hold the state mutex.
bool within(Window* ancestor, HWND hwnd) {
    for (Window* w = window(hwnd); w != nullptr; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

} // namespace

// The foreground changes under the lock, but the messages go out after it is released, because
// window procedures may call back into functions that take the same non-recursive mutex.
void activate(HWND topLevel) {
    auto& s = state();
    HWND old = nullptr;
    {
        std::lock_guard lk(s.mutex);
        Window* w = window(topLevel);
        if (w == nullptr || w->parent != nullptr || w == s.desktop) return;
        // Raising comes before the comparison below, so activating the window already in the
        // foreground still brings it to the front, only without messages.
        bringToFront(w);
        old = s.foreground;
        if (old == topLevel) return;
        s.foreground = topLevel;
    }
    if (old != nullptr && IsWindow(old)) sendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(topLevel));
    sendMessage(topLevel, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    // A window that took no focus of its own while being activated gets it itself.
    bool focusInside = false;
    {
        // The handlers of WM_ACTIVATE ran without the lock and may have destroyed the window,
        // activated another or focused a child. In each of those cases the focus is left as they
        // set it.
        std::lock_guard lk(s.mutex);
        Window* w = window(topLevel);
        focusInside = w == nullptr || s.foreground != topLevel || within(w, s.focus);
    }
    if (!focusInside) SetFocus(topLevel);
}

// Picks the frontmost visible, enabled top-level window that is not being destroyed. A null
// `leaving` excludes none of them.
void activateNext(HWND leaving) {
    HWND next = nullptr;
    {
        auto& s = state();
        std::lock_guard lk(s.mutex);
        if (s.desktop == nullptr) return;
        for (Window* w : s.desktop->children)
            if (w->handle != leaving && !w->destroying && (w->style & WS_VISIBLE) != 0 &&
                (w->style & WS_DISABLED) == 0) {
                next = w->handle;
                break;
            }
        if (next == nullptr) {
            // With no candidate, the foreground is cleared only if the leaving window held it;
            // another window's claim stays.
            if (s.foreground == leaving) s.foreground = nullptr;
            return;
        }
    }
    activate(next);
}

} // namespace ce::kernel

using namespace ce::kernel;

// A child handle stands for its top-level window. TRUE means that such a window was found, even if
// it was already in front.
BOOL SetForegroundWindow(HWND hwnd) {
    HWND top = nullptr;
    {
        std::lock_guard lk(state().mutex);
        Window* w = topLevelOf(window(hwnd));
        if (w == nullptr || w == state().desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        top = w->handle;
    }
    activate(top);
    return TRUE;
}

HWND GetForegroundWindow() {
    std::lock_guard lk(state().mutex);
    return state().foreground;
}

// Answers only for the calling thread: null when the foreground window belongs to another thread,
// where GetForegroundWindow would still name it.
HWND GetActiveWindow() {
    std::lock_guard lk(state().mutex);
    Window* w = window(state().foreground);
    return w != nullptr && w->thread.get() == self() ? w->handle : nullptr;
}

// Null can mean failure, or that the calling thread had no active window before.
HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    return SetForegroundWindow(hwnd) ? old : nullptr;
}

// Works in two steps: bring the target's top-level window to the foreground if needed, then move
// the focus and tell both windows. A null hwnd skips activation and just drops the focus.
HWND SetFocus(HWND hwnd) {
    auto& s = state();
    HWND old = nullptr;
    HWND top = nullptr;
    {
        std::lock_guard lk(s.mutex);
        old = s.focus;
        if (hwnd != nullptr) {
            Window* w = window(hwnd);
            if (w == nullptr || w == s.desktop) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (old == hwnd) return old;
            top = topLevelOf(w)->handle;
            if (top == s.foreground) top = nullptr;
        }
    }
    if (top != nullptr) activate(top);
    {
        std::lock_guard lk(s.mutex);
        // Activation ran window procedures, which may have destroyed hwnd or focused it already,
        // so both the handle and the old focus are read again.
        if (hwnd != nullptr && window(hwnd) == nullptr) return nullptr;
        old = s.focus;
        if (old == hwnd) return old;
        s.focus = hwnd;
    }
    // s.focus already names the new window here, so a handler that asks for the focus sees the
    // state after the change.
    if (old != nullptr && IsWindow(old)) sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd != nullptr && IsWindow(hwnd)) sendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard lk(state().mutex);
    Window* w = window(state().focus);
    return w != nullptr && w->thread.get() == self() ? w->handle : nullptr;
}

// Unlike GetFocus, this is not limited to the caller's thread, and it falls back to the foreground
// window when nothing has the focus.
HWND GetForegroundKeyboardTarget() {
    std::lock_guard lk(state().mutex);
    return state().focus != nullptr ? state().focus : state().foreground;
}

// The result is the earlier visibility, not success: showing a hidden window returns FALSE.
BOOL ShowWindow(HWND hwnd, int command) {
    auto& s = state();
    bool wasVisible = false;
    bool topLevel = false;
    bool show = command != SW_HIDE && command != SW_MINIMIZE;
    bool focusInside = false;
    {
        std::lock_guard lk(s.mutex);
        Window* w = window(hwnd);
        if (w == nullptr || w == s.desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = w->parent == nullptr;
        if (show) w->style |= WS_VISIBLE;
        else w->style &= ~WS_VISIBLE;
        focusInside = within(w, s.focus);
        // Hiding a child takes the focus from it and its descendants, so keys fall back to the
        // foreground window. For a top-level window in the foreground, activateNext below picks a
        // successor.
        if (!show && focusInside && !topLevel) s.focus = nullptr;
    }
    if (wasVisible != show) sendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (topLevel) {
        // This does not depend on wasVisible: showing a window that is already visible still
        // activates it, unless SW_SHOWNA is given.
        if (show && command != SW_SHOWNA) activate(hwnd);
        else if (!show && GetForegroundWindow() == hwnd) activateNext(hwnd);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr) return FALSE;
    // One hidden ancestor is enough to make the window invisible, even though its own WS_VISIBLE
    // bit stays set.
    for (; w != nullptr; w = w->parent)
        if ((w->style & WS_VISIBLE) == 0) return FALSE;
    return TRUE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    auto& s = state();
    bool wasDisabled = false;
    bool dropFocus = false;
    {
        std::lock_guard lk(s.mutex);
        Window* w = window(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable) w->style &= ~WS_DISABLED;
        else w->style |= WS_DISABLED;
        dropFocus = !enable && within(w, s.focus);
    }
    // Equal values mean a real change: a disabled window (true) being enabled (true), or an
    // enabled one (false) being disabled (false). Otherwise no message is sent.
    if (wasDisabled == (enable != FALSE)) sendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // A disabled window takes no keys: the focus leaves it.
    if (dropFocus) SetFocus(nullptr);
    return wasDisabled ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Without a registered updateNow the call does nothing and still succeeds.
    if (auto updateNow = paintingDefaults().updateNow) updateNow(hwnd);
    return TRUE;
}
