#pragma once

#include <ce/commctrl.h>
#include <ce/windows.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ce::ui {

// Runs `clear` at every boot of the device, before any program starts.
void clearAtEveryBoot(std::function<void()> clear);

// The state objects of one control class, by window. The window procedure creates a window's state on
// WM_CREATE and drops it on WM_NCDESTROY; readers find it without sending the window a message.
template <class State>
class PerWindow {
public:
    // Window handles start again with every boot; no state of an earlier boot's windows may linger.
    PerWindow() {
        clearAtEveryBoot([this] {
            std::lock_guard lock(mutex_);
            states_.clear();
        });
    }
    std::shared_ptr<State> find(HWND hwnd) const {
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second;
    }
    std::shared_ptr<State> create(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto& slot = states_[hwnd];
        slot = std::make_shared<State>();
        return slot;
    }
    void drop(HWND hwnd) {
        std::lock_guard lock(mutex_);
        states_.erase(hwnd);
    }

private:
    mutable std::mutex mutex_;
    std::map<HWND, std::shared_ptr<State>> states_;
};

DWORD styleOf(HWND hwnd);
bool hasStyle(HWND hwnd, DWORD bits);
int controlIdOf(HWND hwnd);
bool shiftDown();
bool controlDown();

// Input that a disabled control drops before anything else sees it.
bool isInputMessage(UINT message);

// WM_COMMAND to the parent with the control's id and the notification code.
void commandToParent(HWND hwnd, WORD code);
// WM_NOTIFY to the parent; fills in the header's sender and id first. Answers the parent's answer.
LRESULT notifyParent(HWND hwnd, NMHDR& header, UINT code);

// Copies a text into a caller's buffer of `capacity` units, cut to fit and always terminated; answers the
// units copied. Nothing is written when the buffer is missing or has no room.
std::size_t copyText(std::u16string_view text, LPWSTR buffer, std::size_t capacity);
std::u16string textOf(LPCWSTR text);

// Registers a class of the device's controls; registering again (another boot) is not an error.
void registerControlClass(LPCWSTR name, WNDPROC proc);

// The client rectangle's size in pixels.
SIZE clientSize(HWND hwnd);
// For the readers: the window's text as DrawTextW lays it out in `rect` (client pixels) with `format`,
// one entry a line (TextLayout.h's textLinesJson).
nlohmann::json windowTextLines(HWND hwnd, const RECT& rect, UINT format);
// For the readers: [left, top, right, bottom] in client pixels of the row drawn `shown` rows below the
// first row shown, in a list whose rows of `height` pixels start at `top` and span `width`.
nlohmann::json rowRect(std::size_t shown, LONG top, LONG height, LONG width);

// The painting side of a control's life: WM_CREATE invalidates it (and is left for the control to
// handle too), WM_SETREDRAW, WM_PAINT for a control that draws nothing itself, WM_NCDESTROY's cleanup.
// Answers whether the message needs nothing more.
bool handlePaintMessages(HWND hwnd, UINT message, WPARAM wParam);

// NM_SETFOCUS or NM_KILLFOCUS to the parent of a common control, and a repaint.
void notifyFocus(HWND hwnd, UINT message);

// The frame of a control's window procedure: input is dropped while the control is disabled, the state is
// made on WM_CREATE and dropped after WM_NCDESTROY, painting messages are answered (WM_PAINT too, unless
// the control paints itself), and everything else goes to `handle` with the window's state.
template <class State, class Handler>
LRESULT runControl(PerWindow<State>& states, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                   bool paintsItself, Handler&& handle) {
    if (isInputMessage(message) && !IsWindowEnabled(hwnd)) return 0;
    std::shared_ptr<State> state = message == WM_CREATE ? states.create(hwnd) : states.find(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        LRESULT result = handle(*state);
        states.drop(hwnd);
        handlePaintMessages(hwnd, message, wParam);
        return result;
    }
    if (!(paintsItself && message == WM_PAINT) && handlePaintMessages(hwnd, message, wParam)) return 0;
    return handle(*state);
}

} // namespace ce::ui
