// Window rectangles and coordinate mapping.
#include "kernel/Messages.h"
#include "kernel/WindowManager.h"

#include <ce/errors.h>

#include <algorithm>

using namespace ce::kernel;

// The position comes from clientOrigin and only the size from w->rect. With a rect from 10 to 110
// across and an origin at x 30, the result spans 30 to 130.
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr || rect == nullptr) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    POINT origin = clientOrigin(w);
    // Windows have no frame of their own on the device: the window is all client area.
    *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                 origin.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr || rect == nullptr) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

// A null handle stands for the screen. Points move by the difference of the two origins: from (30,
// 40) to (10, 15) the offset is (20, 25), so (5, 5) becomes (25, 30).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    std::lock_guard lk(state().mutex);
    Window* a = from != nullptr ? window(from) : nullptr;
    Window* b = to != nullptr ? window(to) : nullptr;
    // An unknown handle that is not null fails here, before any point has been changed.
    if ((from != nullptr && a == nullptr) || (to != nullptr && b == nullptr)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    POINT pa = clientOrigin(a);
    POINT pb = clientOrigin(b);
    LONG dx = pa.x - pb.x;
    LONG dy = pa.y - pb.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // An offset of zero also returns 0, so the last error is cleared to let the caller tell that
    // result from a failure.
    SetLastError(ERROR_SUCCESS);
    // The offset is packed as two 16-bit words, dx low and dy high; a dx of -5 appears as 0xFFFB.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// A null hwnd must be refused here, since MapWindowPoints would take it for the screen and
// succeed.
BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!IsWindow(hwnd) || point == nullptr) return FALSE;
    MapWindowPoints(hwnd, nullptr, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!IsWindow(hwnd) || point == nullptr) return FALSE;
    MapWindowPoints(nullptr, hwnd, point, 1);
    return TRUE;
}

// Rectangle and z-order change together under the lock; the messages and any showing or hiding
// follow once it is released, because they run window procedures or take the lock again.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto& s = state();
    bool moved = false;
    bool resized = false;
    RECT now{};
    {
        std::lock_guard lk(s.mutex);
        Window* w = window(hwnd);
        if (w == nullptr || w == s.desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        RECT r = w->rect;
        if ((flags & SWP_NOMOVE) == 0) {
            moved = x != r.left || y != r.top;
            r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
        }
        if ((flags & SWP_NOSIZE) == 0) {
            // A negative size becomes zero before the comparison, so it counts as a resize only if
            // the window was not already empty in that direction.
            cx = std::max(cx, 0);
            cy = std::max(cy, 0);
            resized = cx != r.right - r.left || cy != r.bottom - r.top;
            // Measured from r.left and r.top after a possible move, so the move must come first: x
            // 20 with cx 80 gives a right edge of 100.
            r.right = r.left + cx;
            r.bottom = r.top + cy;
        }
        w->rect = r;
        now = r;
        if ((flags & SWP_NOZORDER) == 0) {
            auto& siblings = siblingsOf(w);
            if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
            if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                bringToFront(w);
            } else if (insertAfter == HWND_BOTTOM) {
                std::erase(siblings, w);
                // The list runs front to back, so its end is the bottom.
                siblings.push_back(w);
            } else if (Window* after = window(insertAfter); after != nullptr && after != w &&
                                                             after->parent == w->parent) {
                std::erase(siblings, w);
                // The position is looked up after the erase, which shifts the elements: moving A
                // behind B in A, B, C gives B, C and then B, A, C. The test that `after` is not w
                // matters, since w is no longer in the list to be found.
                siblings.insert(std::find(siblings.begin(), siblings.end(), after) + 1, w);
            }
        }
    }
    // Uses the copy taken under the lock, as w may no longer be valid once it is released.
    if (moved) sendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(now.left), static_cast<WORD>(now.top)));
    if (resized)
        sendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(now.right - now.left), static_cast<WORD>(now.bottom - now.top)));
    if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // SWP_NOZORDER is needed because a null insertAfter equals HWND_TOP and would raise the
    // window.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
