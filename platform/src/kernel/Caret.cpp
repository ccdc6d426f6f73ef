// The caret: one per thread, owned by a window of that thread.
#include "kernel/State.h"

#include <ce/errors.h>

using namespace ce::kernel;

namespace {

// Finds the calling thread's caret, or sets ERROR_NO_CARET when it has none or is no device
// thread. The pointer leads into the thread's own state, so callers hold the state mutex for as
// long as they use it.
Caret* ownCaret() {
    Thread* me = self();
    if (me == nullptr || !me->caret) {
        SetLastError(ERROR_NO_CARET);
        return nullptr;
    }
    return &*me->caret;
}

} // namespace

BOOL CreateCaret(HWND hwnd, HANDLE, int width, int height) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    Thread* me = self();
    if (w == nullptr || me == nullptr || w->thread.get() != me) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A caret starts hidden at level 1, so one ShowCaret brings it into view. Creating another
    // replaces the thread's first.
    me->caret = Caret{hwnd, {0, 0}, width, height, 1};
    return TRUE;
}

BOOL DestroyCaret() {
    std::lock_guard lk(state().mutex);
    if (ownCaret() == nullptr) return FALSE;
    self()->caret.reset();
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    std::lock_guard lk(state().mutex);
    Caret* c = ownCaret();
    if (c == nullptr) return FALSE;
    c->pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    std::lock_guard lk(state().mutex);
    Caret* c = ownCaret();
    if (c == nullptr || point == nullptr) {
        if (c != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = c->pos;
    return TRUE;
}

static BOOL changeCaretVisibility(HWND hwnd, int delta) {
    std::lock_guard lk(state().mutex);
    Caret* c = ownCaret();
    if (c == nullptr || (hwnd != nullptr && c->hwnd != hwnd)) {
        if (c != nullptr) SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Hides add up: after two HideCaret calls a visible caret needs two ShowCaret calls. Extra
    // shows stop at 0 and are not saved up.
    c->hideLevel = std::max(0, c->hideLevel + delta);
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) { return changeCaretVisibility(hwnd, -1); }
BOOL HideCaret(HWND hwnd) { return changeCaretVisibility(hwnd, +1); }
