// The drawing calls of the device: each one records what it draws in the device context's display list.
#include <ce/errors.h>
#include <ce/gdi.h>

#include "ui/gdi/GdiObjects.h"
#include "ui/gdi/DeviceGeometry.h"
#include "ui/gdi/SystemFont.h"
#include "ui/gdi/TextLayout.h"

#include <string_view>
#include <utility>

namespace {

using ce::ui::DeviceContext;
using ce::ui::DrawKind;
using ce::ui::DrawOp;
using ce::ui::GdiTable;

// Every call here that takes a context goes through this, so a bad handle is reported the same way
// throughout.
template <class F>
bool drawOn(HDC hdc, F&& draw) {
    if (GdiTable::instance().withContext(hdc, std::forward<F>(draw))) return true;
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

// Sets one attribute of a context and answers its previous value (0 for a handle that names no context).
template <class T>
T exchange(HDC hdc, T DeviceContext::*field, T value) {
    T previous{};
    drawOn(hdc, [&](DeviceContext& dc) { previous = std::exchange(dc.*field, value); });
    return previous;
}

// A count of zero or more is trusted as the length in UTF-16 units, and a negative one means up to
// the terminator. The view borrows the caller's buffer.
std::u16string_view textOf(LPCWSTR text, int count) {
    if (!text) return {};
    if (count >= 0) return {text, static_cast<std::size_t>(count)};
    return std::u16string_view(text);
}

} // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(GdiTable::instance().add({ce::ui::GdiKind::Brush, color, false}));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    (void)width; // every line of the device is one pixel wide
    std::optional<COLORREF> c;
    // A null pen is stored without a colour, which later shows as an absent pen in the recorded
    // drawing. The other styles are not told apart.
    if (style != PS_NULL) c = color;
    return static_cast<HPEN>(GdiTable::instance().add({ce::ui::GdiKind::Pen, c, false}));
}

HGDIOBJ GetStockObject(int object) { return GdiTable::instance().stock(object); }

BOOL DeleteObject(HGDIOBJ object) {
    if (GdiTable::instance().remove(object)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    // The object is looked up before the context is touched, so a bad object handle leaves the
    // selection as it was.
    std::optional<ce::ui::GdiObject> o = GdiTable::instance().object(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ previous = nullptr;
    bool ok = drawOn(hdc, [&](DeviceContext& dc) {
        // The object's kind picks the slot, and whatever is neither brush nor pen goes to the font
        // slot. The old handle is returned so the caller can select it back.
        HGDIOBJ& slot = o->kind == ce::ui::GdiKind::Brush ? dc.brush : o->kind == ce::ui::GdiKind::Pen ? dc.pen : dc.font;
        previous = slot;
        slot = object;
    });
    return ok ? previous : nullptr;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<ce::ui::GdiObject> b = GdiTable::instance().object(brush);
    if (!b || b->kind != ce::ui::GdiKind::Brush) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return drawOn(hdc, [&](DeviceContext& dc) {
        DrawOp op;
        op.kind = DrawKind::FillRect;
        op.rect = *rect;
        // The colour is copied, not the handle, so deleting the brush afterwards does not change
        // what was recorded. The brush selected in the context plays no part.
        op.brush = b->color;
        dc.drawn.add(std::move(op));
    });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto& table = GdiTable::instance();
    return drawOn(hdc, [&](DeviceContext& dc) {
        DrawOp op;
        op.kind = DrawKind::Rectangle;
        op.rect = {left, top, right, bottom};
        // Pen and brush are resolved to colours at the time of the call, so selecting others later
        // affects only later shapes.
        op.pen = table.colorOf(dc.pen);
        op.brush = table.colorOf(dc.brush);
        dc.drawn.add(std::move(op));
    });
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    return drawOn(hdc, [&](DeviceContext& dc) {
        // Moving records nothing; it only sets where the next LineTo starts.
        if (previous) *previous = dc.position;
        dc.position = {x, y};
    });
}

BOOL LineTo(HDC hdc, int x, int y) {
    auto& table = GdiTable::instance();
    return drawOn(hdc, [&](DeviceContext& dc) {
        DrawOp op;
        op.kind = DrawKind::Line;
        // The start must be read before the position moves to the end point. After a move to
        // (0,0), lines to (10,0) and (10,5) record two joined segments, the second from (10,0).
        op.from = dc.position;
        op.to = {x, y};
        op.pen = table.colorOf(dc.pen);
        dc.drawn.add(std::move(op));
        dc.position = {x, y};
    });
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view view = textOf(text, count);
    ce::ui::TextLayout layout = ce::ui::layoutText(view, *rect, format);
    bool ok = drawOn(hdc, [&](DeviceContext& dc) {
        // Measuring only: the rectangle is resized from its own left and top and nothing is
        // recorded. With left 10 and a layout 42 wide, right becomes 52. The height is returned in
        // both modes.
        if (format & DT_CALCRECT) {
            rect->right = rect->left + layout.extent.cx;
            rect->bottom = rect->top + layout.extent.cy;
            return;
        }
        DrawOp op;
        op.kind = DrawKind::Text;
        op.rect = *rect;
        op.origin = layout.origin;
        // Copied because the view points into the caller's buffer, which may be gone when the list
        // is read.
        op.text = std::u16string(view);
        op.format = format;
        op.textColor = dc.textColor;
        if (dc.bkMode == OPAQUE) op.background = dc.bkColor;
        dc.drawn.add(std::move(op));
    });
    return ok ? layout.extent.cy : 0;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    // Unlike DrawTextW, a negative count is refused here, and null text is accepted only with a
    // count of 0.
    if (!size || count < 0 || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string_view view = textOf(text, count);
    // The context serves only to check the handle, and the height is one system font line whatever
    // the text.
    return drawOn(hdc, [&](DeviceContext&) { *size = {ce::ui::textWidth(view), ce::ui::kLineHeight}; });
}

int SetBkMode(HDC hdc, int mode) {
    // Other values are refused before the context is changed, so a result of 0 means failure and
    // not an earlier mode.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return exchange(hdc, &DeviceContext::bkMode, mode);
}

int GetBkMode(HDC hdc) {
    int mode = 0;
    drawOn(hdc, [&](DeviceContext& dc) { mode = dc.bkMode; });
    return mode;
}

// DrawTextW copies the colour into each text it records, so a change applies only to text drawn
// afterwards.
COLORREF SetTextColor(HDC hdc, COLORREF color) { return exchange(hdc, &DeviceContext::textColor, color); }

// The colour is kept in transparent mode too, and takes effect once the mode is OPAQUE.
COLORREF SetBkColor(HDC hdc, COLORREF color) { return exchange(hdc, &DeviceContext::bkColor, color); }
