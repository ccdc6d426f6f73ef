#pragma once

#include <ce/windows.h>

#include <functional>

namespace ce::shell {

// Why a modal loop ended: its owner said so, its window was destroyed under it, or the thread was told
// to quit (the quit message is posted again for the loop outside).
enum class ModalEnd { Done, WindowGone, Quit };

// Runs the calling thread's messages until `done` answers true or `window` is destroyed. Each message
// goes first to `filter`, which answers true when it consumed it; the rest are translated and dispatched.
// Loops nest: a handler may run another one, which ends before this one goes on.
ModalEnd runModalLoop(HWND window, const std::function<bool()>& done, const std::function<bool(MSG&)>& filter);

// The top-level window that `hwnd` belongs to (itself when it is not a child).
HWND topLevelOf(HWND hwnd);

// Where the keyboard was before a modal window took it, given back when the window goes.
struct SavedFocus {
    HWND foreground = nullptr;
    HWND focus = nullptr;
    static SavedFocus take();
    void restore() const;
};

} // namespace ce::shell
