// The update region of each window and the painting protocol: InvalidateRect queues one WM_PAINT, the
// window's BeginPaint erases the background when asked, and EndPaint keeps what was drawn as the window's
// picture for the readers.
#include "ui/gdi/Painting.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/windows.h>

#include "kernel/DefaultHandlers.h"
#include "kernel/Device.h"
#include "kernel/Messages.h"
#include "ui/gdi/GdiObjects.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace ce::ui {
namespace {

struct PaintState {
    std::optional<RECT> update; // nothing = valid
    bool erase = false;
    // Set when invalidate posts WM_PAINT and cleared by BeginPaint; while it is set, further
    // invalidations only widen the region.
    bool paintQueued = false;
    bool redraw = true;
    DisplayList picture;
};

// Not recursive, so it must be released before any message is sent: a handler that calls
// InvalidateRect or BeginPaint would otherwise block on its own thread.
std::mutex paintMutex;
std::map<HWND, PaintState>& paintStates() {
    static std::map<HWND, PaintState> states;
    return states;
}

// The bounding box, which may take in pixels of neither part: {0,0,10,10} and {20,20,30,30} give
// {0,0,30,30}.
RECT unite(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

RECT clientRect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

// The whole list is collected before the caller acts on any window, so handlers run for one child
// do not disturb the walk through its siblings.
std::vector<HWND> children(HWND hwnd) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// A null rect means the whole client area. The client rectangle is read before the lock is taken
// and the message is posted after it is released.
bool invalidate(HWND hwnd, const RECT* rect, bool erase) {
    RECT area = rect ? *rect : clientRect(hwnd);
    bool post = false;
    {
        std::lock_guard lock(paintMutex);
        PaintState& s = paintStates()[hwnd];
        s.update = s.update ? unite(*s.update, area) : area;
        s.erase = s.erase || erase;
        // With redraw off the region and erase flag are still recorded, but nothing is posted.
        // Turning redraw on posts nothing either; the next invalidation does.
        if (s.redraw && !s.paintQueued) post = s.paintQueued = true;
    }
    if (post) PostMessageW(hwnd, WM_PAINT, 0, 0);
    return true;
}

bool needsPaint(HWND hwnd) {
    std::lock_guard lock(paintMutex);
    auto it = paintStates().find(hwnd);
    return it != paintStates().end() && it->second.update.has_value();
}

void forEachTarget(HWND hwnd, bool allChildren, const std::function<void(HWND)>& f) {
    f(hwnd);
    if (allChildren)
        for (HWND c : children(hwnd)) forEachTarget(c, true, f);
}

// Window handles start again with every boot: nothing of an earlier boot's windows may linger.
const bool clearedAtBoot = (kernel::addBootStep([] {
                                std::lock_guard lock(paintMutex);
                                paintStates().clear();
                            }),
                            true);

} // namespace

nlohmann::json pictureOf(HWND hwnd) {
    std::lock_guard lock(paintMutex);
    auto it = paintStates().find(hwnd);
    return it == paintStates().end() ? nlohmann::json::array() : it->second.picture.toJson();
}

void setRedraw(HWND hwnd, bool redraw) {
    std::lock_guard lock(paintMutex);
    paintStates()[hwnd].redraw = redraw;
}

// A window without a state counts as redrawing, which matches the default in PaintState.
bool redrawEnabled(HWND hwnd) {
    std::lock_guard lock(paintMutex);
    auto it = paintStates().find(hwnd);
    return it == paintStates().end() || it->second.redraw;
}

// EndPaint closes the context that BeginPaint opened and replaces the old picture with whatever
// the WM_ERASEBKGND handler drew on it, possibly nothing.
void paintNothing(HWND hwnd) {
    PAINTSTRUCT ps;
    if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
}

void updateNow(HWND hwnd) {
    if (needsPaint(hwnd)) SendMessageW(hwnd, WM_PAINT, 0, 0);
}

void forgetPainting(HWND hwnd) {
    std::lock_guard lock(paintMutex);
    paintStates().erase(hwnd);
}

namespace {

// DefWindowProcW, UpdateWindow and DestroyWindow reach painting through these.
[[maybe_unused]] const bool installedInKernel = (kernel::installPaintingDefaults({.paint = paintNothing,
                                                                                  .updateNow = updateNow,
                                                                                  .setRedraw = setRedraw,
                                                                                  .forget = forgetPainting}),
                                                 true);

} // namespace

} // namespace ce::ui

using ce::ui::GdiTable;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return ce::ui::invalidate(hwnd, rect, erase != FALSE) ? TRUE : FALSE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(ce::ui::paintMutex);
    auto& s = ce::ui::paintStates()[hwnd];
    // The region is one rectangle: it goes when the validated part covers it.
    if (!rect || (s.update && ce::ui::contains(*rect, *s.update))) {
        // paintQueued stays set because the posted WM_PAINT is still in the queue; an invalidation
        // before it is handled then adds no second one.
        s.update.reset();
        s.erase = false;
    }
    return TRUE;
}

// Reports the region without validating it; a window with no state gives an empty rectangle and
// FALSE. With erase set, a pending background erase is carried out here.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    std::optional<RECT> update;
    bool eraseNow = false;
    {
        std::lock_guard lock(ce::ui::paintMutex);
        auto it = ce::ui::paintStates().find(hwnd);
        if (it != ce::ui::paintStates().end()) {
            update = it->second.update;
            eraseNow = erase && it->second.erase && update;
            // Cleared under the lock before the message goes out, so a following BeginPaint does
            // not erase a second time.
            if (eraseNow) it->second.erase = false;
        }
    }
    if (rect) *rect = update.value_or(RECT{0, 0, 0, 0});
    if (eraseNow) {
        HDC dc = GetDC(hwnd);
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
    }
    return update ? TRUE : FALSE;
}

// The steps run in the order invalidate, validate, update, so RDW_INVALIDATE with RDW_UPDATENOW
// paints the fresh region before returning. RDW_NOCHILDREN wins over RDW_ALLCHILDREN.
BOOL RedrawWindow(HWND hwnd, const RECT* updateRect, HANDLE updateRegion, UINT flags) {
    (void)updateRegion; // regions are kept as rectangles; a region means the whole client area
    if (!hwnd) hwnd = GetDesktopWindow();
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool all = (flags & RDW_ALLCHILDREN) != 0 && (flags & RDW_NOCHILDREN) == 0;
    if (flags & RDW_INVALIDATE) {
        bool erase = (flags & RDW_ERASE) != 0;
        // The given rectangle applies to this window alone; its descendants are invalidated whole,
        // since the rectangle is in this window's coordinates.
        ce::ui::invalidate(hwnd, updateRegion ? nullptr : updateRect, erase);
        if (all)
            for (HWND c : ce::ui::children(hwnd)) ce::ui::forEachTarget(c, true, [&](HWND w) { ce::ui::invalidate(w, nullptr, erase); });
    }
    if (flags & RDW_VALIDATE) ce::ui::forEachTarget(hwnd, all, [](HWND w) { ValidateRect(w, nullptr); });
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        ce::ui::forEachTarget(hwnd, all, [](HWND w) {
            // Windows without an update region are skipped, and parents come before their
            // children.
            ce::ui::updateNow(w);
        });
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return GdiTable::instance().openContext(hwnd);
}

// Returns 0 for a handle that names no open context, as on a second release. What was drawn with a
// null window is dropped, since there is no picture to keep it in.
int ReleaseDC(HWND hwnd, HDC hdc) {
    std::optional<ce::ui::DeviceContext> dc = GdiTable::instance().closeContext(hdc);
    if (!dc) return 0;
    // Drawing outside a paint stays on the window's picture until the next paint replaces it.
    if (hwnd && !dc->drawn.empty()) {
        std::lock_guard lock(ce::ui::paintMutex);
        auto& picture = ce::ui::paintStates()[hwnd].picture;
        for (const auto& op : dc->drawn.ops()) picture.add(op);
    }
    return 1;
}

// Takes over the region and flags under the lock, then opens a context and sends the erase message
// with the lock released. Each successful call needs an EndPaint, which closes the context and
// stores the picture.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (!paint || !IsWindow(hwnd)) {
        SetLastError(paint ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT area = ce::ui::clientRect(hwnd);
    bool erase = false;
    bool queued = false;
    {
        std::lock_guard lock(ce::ui::paintMutex);
        auto& s = ce::ui::paintStates()[hwnd];
        // Without an update region the whole client area is reported, as when WM_PAINT arrives
        // after ValidateRect.
        if (s.update) area = *s.update;
        erase = s.erase;
        queued = s.paintQueued;
        s.update.reset();
        s.erase = false;
        // Reset before the erase handler and the window's own drawing run, so an invalidation made
        // during the paint starts a new region and posts a new WM_PAINT. The old message must also
        // be dropped before WM_ERASEBKGND is sent, or that new one would go with it.
        s.paintQueued = false;
    }
    // A paint that comes before its queued WM_PAINT (RedrawWindow, UpdateWindow) leaves that message with
    // nothing to do: it goes. Only this window's: a child's pending paint still has its work to do.
    if (queued) ce::kernel::dropPosted(hwnd, WM_PAINT);
    *paint = PAINTSTRUCT{};
    paint->hdc = GdiTable::instance().openContext(hwnd);
    paint->rcPaint = area;
    // fErase tells the window that the background still needs erasing: WM_ERASEBKGND answered 0.
    if (erase) paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    std::optional<ce::ui::DeviceContext> dc = GdiTable::instance().closeContext(paint->hdc);
    if (!dc) return FALSE;
    std::lock_guard lock(ce::ui::paintMutex);
    // Replaces the picture, where ReleaseDC appends to it; this also holds when only part of the
    // window was invalid or nothing was drawn.
    ce::ui::paintStates()[hwnd].picture = std::move(dc->drawn);
    return TRUE;
}
