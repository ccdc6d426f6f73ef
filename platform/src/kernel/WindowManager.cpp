/*
 * Registers window classes, and creates, finds, queries and destroys windows, all in shared state
 * guarded by one mutex. The state's handle map owns each window; other windows refer to it by
 * plain pointer, so eraseWindow has to clear those links before it frees anything. Creation links
 * the window in first and then sends its messages; destruction sends the messages first and
 * unlinks last, so handlers can still use the handle. Window procedures run through sendMessage
 * with the lock released, because they may call back into these functions, and windows are looked
 * up again afterwards.
 */
#include "kernel/WindowManager.h"

#include "kernel/DefaultHandlers.h"
#include "kernel/Messages.h"
#include "kernel/ProcTokens.h"
#include "kernel/Threads.h"
#include "kernel/Timers.h"

#include <ce/errors.h>

#include <algorithm>

namespace ce::kernel {
namespace {

// Window handles are even numbers that fit the 32 bits a program may print them in.
constexpr std::uintptr_t WINDOW_HANDLE_STEP = 2;
constexpr char16_t DESKTOP_CLASS[] = u"DesktopExplorerWindow";

// Compares names without regard to case; null means no such class. The shared pointer keeps a
// class alive for the windows made from it even after it leaves the list. The lock must be held.
std::shared_ptr<WindowClass> findClass(std::u16string_view name) {
    for (auto& c : state().classes)
        if (equalsNoCase(c->name, name)) return c;
    return nullptr;
}

std::u16string className(LPCWSTR name) {
    // A class given by its atom: a small number in the pointer.
    auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value != 0 && value < 0x10000) return u"#" + std::u16string(1, static_cast<char16_t>(value));
    return fromWide(name);
}

// Lists a window before its descendants, so walking the list backwards meets every child before
// its parent.
void collectSubtree(Window* w, std::vector<Window*>& out) {
    out.push_back(w);
    for (Window* c : w->children) collectSubtree(c, out);
}

// Climbs parent links from the handle, so a window contains itself and a handle that no longer
// exists is in nothing. Owner links are not followed.
bool contains(Window* ancestor, HWND hwnd) {
    for (Window* w = window(hwnd); w != nullptr; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

} // namespace

void createDesktop() {
    auto& s = state();
    // Not added to the registered classes, so a lookup by name does not find it; the desktop
    // window's shared pointer keeps it alive.
    auto cls = std::make_shared<WindowClass>();
    cls->name = DESKTOP_CLASS;
    cls->proc = DefWindowProcW;
    auto w = std::make_unique<Window>();
    w->handle = reinterpret_cast<HWND>(s.nextWindow);
    s.nextWindow += WINDOW_HANDLE_STEP;
    w->cls = cls;
    w->style = WS_VISIBLE;
    w->rect = RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    w->thread = s.input.thread;
    w->proc = DefWindowProcW;
    s.desktop = w.get();
    s.windows[reinterpret_cast<std::uintptr_t>(w->handle)] = std::move(w);
}

POINT clientOrigin(const Window* w) {
    POINT p{0, 0};
    // Each rect is relative to the parent, so the offsets add up: a child at (10, 20) in a
    // top-level window at (0, 26) starts at (10, 46).
    for (; w != nullptr && w != state().desktop; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

// The first sibling is the frontmost. With T1 and T2 topmost and the order T1, T2, A, B, bringing
// up B gives T1, T2, B, A. This relies on the topmost windows standing together at the front. A
// window not yet in the list is simply inserted.
void bringToFront(Window* w) {
    auto& siblings = siblingsOf(w);
    std::erase(siblings, w);
    auto at = siblings.begin();
    if ((w->exStyle & WS_EX_TOPMOST) == 0)
        while (at != siblings.end() && ((*at)->exStyle & WS_EX_TOPMOST) != 0) ++at;
    siblings.insert(at, w);
}

void eraseWindow(Window* w) {
    auto& s = state();
    std::vector<Window*> subtree;
    collectSubtree(w, subtree);
    std::erase(siblingsOf(w), w);
    for (Window* x : subtree) {
        if (s.focus == x->handle) s.focus = nullptr;
        if (s.foreground == x->handle) s.foreground = nullptr;
        killWindowTimers(*x->thread, x->handle);
        if (x->thread->caret && x->thread->caret->hwnd == x->handle) x->thread->caret.reset();
        if (s.clipboard.owner == x->handle) s.clipboard.owner = nullptr;
    }
    // Windows outside the subtree that it owned live on without an owner; a pointer left behind
    // would dangle once the map entries go.
    for (auto& [handle, other] : s.windows)
        if (other->owner != nullptr &&
            std::find(subtree.begin(), subtree.end(), other->owner) != subtree.end())
            other->owner = nullptr;
    for (Window* x : subtree) s.windows.erase(reinterpret_cast<std::uintptr_t>(x->handle));
}

void destroyThreadWindows(Thread& thread) {
    auto& s = state();
    bool hadForeground = false;
    // Each round takes one window whose parent is absent or belongs to another thread, and its
    // children go with it. The search restarts because eraseWindow may remove several map entries,
    // which would break a running iteration.
    for (;;) {
        Window* victim = nullptr;
        for (auto& [handle, w] : s.windows)
            if (w->thread.get() == &thread && w.get() != s.desktop &&
                (w->parent == nullptr || w->parent->thread.get() != &thread)) {
                victim = w.get();
                break;
            }
        if (victim == nullptr) break;
        // Asked before the erase, which clears the foreground handle and frees the windows that
        // contains walks through.
        if (s.foreground != nullptr && contains(victim, s.foreground)) hadForeground = true;
        eraseWindow(victim);
    }
    // The window that comes forward is activated by the device's own thread, since this one is ending.
    if (hadForeground && s.input.thread && s.input.thread.get() != &thread) {
        MSG m{};
        m.message = WM_ACTIVATE;
        post(*s.input.thread, m);
    }
}

// Takes no lock itself. A window that still uses one of these classes keeps it alive through its
// own pointer.
void unregisterProcessClasses(Process& process) {
    std::erase_if(state().classes, [&](const auto& c) { return c->ownerProcess == process.id; });
}

} // namespace ce::kernel

using namespace ce::kernel;

ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr || *wc->lpszClassName == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& s = state();
    std::lock_guard lk(s.mutex);
    if (findClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    // The procedure may be given as a token from GetWindowLongW, so it is turned into a real one
    // before it is stored.
    c->proc = procFromValue(reinterpret_cast<LONG_PTR>(wc->lpfnWndProc));
    c->style = wc->style;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->background = wc->hbrBackground;
    c->ownerProcess = self() != nullptr ? self()->process->id : 0;
    s.classes.push_back(c);
    // Atoms of registered classes: 0xC000 upwards, as on the device.
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    auto c = findClass(className(name));
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (auto& [h, w] : s.windows)
        if (w->cls == c) {
            SetLastError(ERROR_ACCESS_DENIED); // the class still has windows
            return FALSE;
        }
    std::erase(s.classes, c);
    return TRUE;
}

// The name field returned is the caller's own pointer, not a copy of the stored name, and icon,
// cursor and menu come back null.
BOOL GetClassInfoW(HINSTANCE, LPCWSTR name, WNDCLASSW* wc) {
    std::lock_guard lk(state().mutex);
    auto c = findClass(className(name));
    if (!c || wc == nullptr) {
        SetLastError(!c ? ERROR_CLASS_DOES_NOT_EXIST : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *wc = WNDCLASSW{c->style, c->proc, c->clsExtra, c->wndExtra, c->instance, nullptr, nullptr,
                    c->background, nullptr, name};
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR out, int maxCount) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr || out == nullptr || maxCount <= 0) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    // maxCount includes the terminator: with 4, "Button" becomes "But" and 3 is returned.
    auto n = std::min<std::size_t>(w->cls->name.size(), static_cast<std::size_t>(maxCount - 1));
    std::copy_n(w->cls->name.data(), n, out);
    out[n] = 0;
    return static_cast<int>(n);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR classNameText, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread* me = self();
    if (me == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return nullptr;
    }
    auto cls = findClass(className(classNameText));
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    Window* parent = nullptr;
    if (parentHandle != nullptr && (parent = window(parentHandle)) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (child && parent == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER); // a child window needs a parent
        return nullptr;
    }
    auto w = std::make_unique<Window>();
    w->handle = reinterpret_cast<HWND>(s.nextWindow);
    s.nextWindow += WINDOW_HANDLE_STEP;
    w->cls = cls;
    w->title = fromWide(windowName);
    // Left out until the end so that ShowWindow makes the real change from hidden to visible;
    // WM_CREATE still sees the requested style in the CREATESTRUCT.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->thread = s.scheduler.threads().at(me->id);
    w->proc = cls->proc;
    w->instance = instance;
    w->menu = menu;
    // The default in x or width decides for its partner too, so a y or height given with it is
    // ignored.
    if (!child) {
        // Top-level windows fill the client area between the title bar and the softkey bar by default.
        if (x == CW_USEDEFAULT) x = 0, y = TITLE_BAR_HEIGHT;
        if (width == CW_USEDEFAULT) width = SCREEN_WIDTH, height = SCREEN_HEIGHT - TITLE_BAR_HEIGHT - SOFTKEY_BAR_HEIGHT;
    } else {
        if (x == CW_USEDEFAULT) x = 0, y = 0;
        if (width == CW_USEDEFAULT) width = 0, height = 0;
    }
    // A negative size becomes 0: x 10 and width -5 give left and right both 10.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    Window* raw = w.get();
    HWND hwnd = w->handle;
    s.windows[reinterpret_cast<std::uintptr_t>(hwnd)] = std::move(w);
    if (child) {
        raw->parent = parent;
        parent->children.push_back(raw); // children keep their creation order, the first in front
    } else {
        // For a window that is not a child, the given parent means the owner, raised to its
        // top-level window.
        raw->owner = parent != nullptr ? topLevelOf(parent) : nullptr;
        bringToFront(raw);
    }
    // From here on the window's own code runs and may destroy the window, even in WM_CREATE, so
    // only the handle is used below and IsWindow is asked before going on.
    lk.unlock();

    CREATESTRUCTW cs{param, instance, menu, parentHandle, height, width, y, x, static_cast<LONG>(style),
                     windowName, classNameText, exStyle};
    // A result of -1 refuses the window. The last error is set after DestroyWindow, whose handlers
    // may change it.
    if (sendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    sendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Window* w = window(hwnd);
    if (w == nullptr || w == s.desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->thread.get() != self()) {
        SetLastError(ERROR_ACCESS_DENIED); // only the window's own thread destroys it
        return FALSE;
    }
    // A handler that calls DestroyWindow again during teardown gets success and nothing is
    // repeated; the whole subtree carries the mark, so this holds for its children as well.
    if (w->destroying) return TRUE;
    w->destroying = true;

    // Owned windows of this thread go first.
    std::vector<HWND> owned;
    // Handles rather than pointers are kept, as any of these windows may be gone once the lock is
    // released.
    for (auto& [h, other] : s.windows)
        if (other->owner == w && other->thread.get() == self()) owned.push_back(other->handle);
    bool wasForeground = s.foreground != nullptr && contains(w, s.foreground);
    HWND lostFocus = s.focus != nullptr && contains(w, s.focus) ? s.focus : nullptr;
    w->style &= ~WS_VISIBLE;
    std::vector<Window*> subtree;
    collectSubtree(w, subtree);
    for (Window* x : subtree) x->destroying = true;
    std::vector<HWND> handles;
    for (Window* x : subtree) handles.push_back(x->handle);
    lk.unlock();

    // Owned windows on other threads are not destroyed; eraseWindow only takes away their owner.
    for (HWND o : owned) DestroyWindow(o);
    if (lostFocus != nullptr) {
        {
            std::lock_guard inner(s.mutex);
            // Cleared only if still there, since destroying the owned windows may have moved the
            // focus.
            if (s.focus == lostFocus) s.focus = nullptr;
        }
        sendMessage(lostFocus, WM_KILLFOCUS, 0, 0);
    }
    // WM_DESTROY goes to the window before its children; WM_NCDESTROY after them.
    for (HWND h : handles) sendMessage(h, WM_DESTROY, 0, 0);
    // For a parent P with children A and B, WM_DESTROY reaches P, A, B and WM_NCDESTROY reaches B,
    // A, P.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) sendMessage(*it, WM_NCDESTROY, 0, 0);
    if (auto forget = paintingDefaults().forget)
        for (HWND h : handles) forget(h);

    lk.lock();
    // Looked up again, as handlers ran without the lock and the window may have been erased
    // meanwhile.
    if (Window* still = window(hwnd)) eraseWindow(still);
    if (wasForeground && s.foreground == hwnd) s.foreground = nullptr;
    lk.unlock();
    // Runs after the erase and without the lock, as activation sends messages.
    if (wasForeground) activateNext(hwnd);
    return TRUE;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: {
        std::lock_guard lk(state().mutex);
        Window* w = window(hwnd);
        if (w == nullptr) return FALSE;
        w->title = fromWide(reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    }
    // wParam counts the terminator, so 0 leaves no room even for that and nothing is written;
    // otherwise the title is cut to wParam - 1 units.
    case WM_GETTEXT: {
        std::lock_guard lk(state().mutex);
        Window* w = window(hwnd);
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (w == nullptr || out == nullptr || wParam == 0) return 0;
        auto n = std::min<std::size_t>(w->title.size(), wParam - 1);
        std::copy_n(w->title.data(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lk(state().mutex);
        Window* w = window(hwnd);
        return w != nullptr ? static_cast<LRESULT>(w->title.size()) : 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_PAINT:
        // A window that draws nothing itself is still validated, or its WM_PAINT would come back forever.
        if (auto paint = paintingDefaults().paint) paint(hwnd);
        return 0;
    case WM_SETREDRAW:
        if (auto setRedraw = paintingDefaults().setRedraw) setRedraw(hwnd, wParam != FALSE);
        return 0;
    default: return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return callProcedure(proc, hwnd, message, wParam, lParam);
}

// Looks at top-level windows only, front to back, and returns the first match. A null argument
// matches anything; the class is compared without regard to case, the title exactly.
HWND FindWindowW(LPCWSTR classNameText, LPCWSTR windowName) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    if (s.desktop == nullptr) return nullptr;
    std::u16string cls = classNameText != nullptr ? className(classNameText) : u"";
    for (Window* w : s.desktop->children) {
        if (classNameText != nullptr && !equalsNoCase(w->cls->name, cls)) continue;
        if (windowName != nullptr && w->title != windowName) continue;
        return w->handle;
    }
    return nullptr;
}

BOOL IsWindow(HWND hwnd) {
    std::lock_guard lk(state().mutex);
    return window(hwnd) != nullptr ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard lk(state().mutex);
    Window* p = window(parent);
    Window* w = window(hwnd);
    // contains counts a window as inside itself, so equality is ruled out first.
    if (p == nullptr || w == nullptr || w == p) return FALSE;
    return contains(p, hwnd) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A window without a parent gives null, with no error set, when it lacks WS_POPUP or an owner.
    if (w->parent != nullptr) return w->parent->handle;
    // A popup window answers its owner.
    return (w->style & WS_POPUP) != 0 && w->owner != nullptr ? w->owner->handle : nullptr;
}

HWND GetWindow(HWND hwnd, UINT command) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    Window* w = window(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
    if (command == GW_OWNER) return w->owner != nullptr ? w->owner->handle : nullptr;
    // The desktop has no siblings. Past this point w is itself in the list, so front and back
    // exist.
    if (w == s.desktop) return nullptr;
    auto& siblings = siblingsOf(w);
    auto it = std::find(siblings.begin(), siblings.end(), w);
    switch (command) {
    case GW_HWNDFIRST: return siblings.front()->handle;
    case GW_HWNDLAST: return siblings.back()->handle;
    case GW_HWNDNEXT: return it + 1 != siblings.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return it != siblings.begin() ? (*(it - 1))->handle : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetDesktopWindow() {
    std::lock_guard lk(state().mutex);
    return state().desktop != nullptr ? state().desktop->handle : nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        if (processId != nullptr) *processId = 0;
        return 0;
    }
    if (processId != nullptr) *processId = w->thread->process->id;
    return w->thread->id;
}

// Goes through WM_SETTEXT so the window's procedure can handle or refuse the text; DefWindowProcW
// is what stores it.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return sendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

// The calling thread's own windows are asked by WM_GETTEXT, so their procedure may answer
// something other than the stored title. The inner block ends the lock before that call.
int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
    if (text == nullptr || maxCount <= 0) return 0;
    {
        std::lock_guard lk(state().mutex);
        Window* w = window(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            text[0] = 0;
            return 0;
        }
        if (w->thread.get() != self()) {
            // Another thread's window answers its stored title without running its code.
            auto n = std::min<std::size_t>(w->title.size(), static_cast<std::size_t>(maxCount - 1));
            std::copy_n(w->title.data(), n, text);
            text[n] = 0;
            return static_cast<int>(n);
        }
    }
    return static_cast<int>(sendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                        reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd) {
    {
        std::lock_guard lk(state().mutex);
        Window* w = window(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->thread.get() != self()) return static_cast<int>(w->title.size());
    }
    return static_cast<int>(sendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
