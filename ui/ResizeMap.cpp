/*
 * Places a dialog's controls for a new client size, working out each direction separately with the
 * same code. ResizeLayout::Setup has to come first: it keeps the client size and, through
 * recordResizeMap, a record for each control found, with groups folded into the flags of their
 * first record. Layout then has resizedRects turn the records into rectangles, through placeAlone
 * or placeGroup, and moves the windows there. Since each layout starts from the recorded
 * rectangles and not from the last result, rounding does not add up over many sizes.
 */
#include "ui/ResizeMap.h"

#include "ui/DialogRedraw.h"

#include <ce/dialogs.h>
#include <ce/gdi.h>
#include <ce/windows.h>

#include <algorithm>

namespace vela {
namespace {

// The flags of one direction.
struct AxisFlags {
    std::uint32_t size, move, centre;
};
constexpr AxisFlags kX{RESIZE_SIZE_X, RESIZE_MOVE_X, RESIZE_CENTER_X};
constexpr AxisFlags kY{RESIZE_SIZE_Y, RESIZE_MOVE_Y, RESIZE_CENTER_Y};

// One direction of a rectangle: its low and high edge.
struct Span {
    LONG low, high;
    LONG extent() const { return high - low; }
};

Span spanX(const RECT& r) {
    return {r.left, r.right};
}
Span spanY(const RECT& r) {
    return {r.top, r.bottom};
}

// A control outside groups, along one direction with the new client extent and its change.
Span placeAlone(Span r, std::uint32_t flags, const AxisFlags& axis, LONG client, LONG delta) {
    // Centring wins over the size and move flags. In a client of 300, a control 100 wide goes to
    // 100..200 wherever it was recorded.
    if (flags & axis.centre) {
        const LONG low = (client - r.extent()) / 2;
        return {low, low + r.extent()};
    }
    // Moving shifts both edges, sizing alone only the high one: with a change of 20, 10..60
    // becomes 30..80 or 10..80. With both flags the control moves and keeps its size.
    if (flags & (axis.size | axis.move)) return {(flags & axis.move) ? r.low + delta : r.low, r.high + delta};
    return r;
}

LONG scaled(LONG origin, LONG distance, LONG newExtent, LONG oldExtent) {
    // The product needs 64 bits, and the division drops the fraction: origin 10, distance 50,
    // extents 300 over 200 give 10 + 75 = 85. The old extent must not be 0, which placeGroup
    // checks first.
    return origin + static_cast<LONG>(static_cast<std::int64_t>(distance) * newExtent / oldExtent);
}

void placeGroup(const std::vector<ResizeRecord>& records, std::size_t first, std::size_t count,
                std::vector<RECT>& placed, LONG dx, LONG dy) {
    // The group's box is the union of the recorded rectangles, so placing one member does not
    // alter the shares of the next.
    RECT g = records[first].rect;
    for (std::size_t i = first; i < first + count; ++i) {
        const RECT& r = records[i].rect;
        g = RECT{std::min(g.left, r.left), std::min(g.top, r.top), std::max(g.right, r.right),
                 std::max(g.bottom, r.bottom)};
    }
    // One direction of the group: members keep their share of the group's extent.
    const auto alongAxis = [&](Span group, LONG delta, const AxisFlags& axis, Span (*spanOf)(const RECT&),
                               LONG RECT::*low, LONG RECT::*high) {
        const LONG extent = group.extent() + delta;
        for (std::size_t i = first; i < first + count; ++i) {
            const std::uint32_t flags = records[i].flags;
            const Span r = spanOf(records[i].rect);
            RECT& out = placed[i];
            if (flags & axis.centre) {
                out.*low = group.low + (extent - r.extent()) / 2;
                out.*high = out.*low + r.extent();
            } else if ((flags & (axis.size | axis.move)) && group.extent() == 0) {
                // A group without extent cannot share it out: its members move as they would alone.
                out.*low = (flags & axis.move) ? r.low + delta : r.low;
                out.*high = r.high + delta;
            } else if (flags & (axis.size | axis.move)) {
                out.*low = scaled(group.low, r.low - group.low, extent, group.extent());
                // A sized member scales both edges; one that only moves scales its low edge and
                // keeps its extent. Sized members 0..45 and 55..100 with a change of 100 first
                // become 0..90 and 110..200. The second then sets the first's high edge to 45 +
                // (110 - 55) = 100, so the gap stays 10. This counts on members being listed from
                // low to high.
                if (flags & axis.size) {
                    out.*high = scaled(group.low, r.high - group.low, extent, group.extent());
                    // The member before keeps the gap to this one: only its size changes.
                    if (i > first)
                        placed[i - 1].*high = spanOf(records[i - 1].rect).high + (out.*low - r.low);
                } else {
                    out.*high = out.*low + r.extent();
                }
            }
        }
    };
    alongAxis(spanX(g), dx, kX, spanX, &RECT::left, &RECT::right);
    alongAxis(spanY(g), dy, kY, spanY, &RECT::top, &RECT::bottom);
}

} // namespace

std::vector<ResizeRecord> recordResizeMap(std::span<const ResizeEntry> map,
                                          const std::function<std::optional<RECT>(std::int32_t)>& rectOf) {
    std::vector<ResizeRecord> records;
    bool groupOpen = false;
    std::size_t groupFirst = 0;
    // Writes the mark and the size into the group's first record. A group without recorded
    // controls gets no mark, so a marked size is at least 1, which resizedRects needs to step
    // forward. The size stops at 255; controls past that are placed alone.
    const auto closeGroup = [&] {
        if (groupOpen && groupFirst < records.size()) {
            const auto size = static_cast<std::uint32_t>(
                std::min<std::size_t>(records.size() - groupFirst, RESIZE_GROUP_SIZE_MASK));
            records[groupFirst].flags |= RESIZE_GROUP_FIRST | (size << RESIZE_GROUP_SIZE_SHIFT);
        }
        groupOpen = false;
    };
    for (const ResizeEntry& entry : map) {
        if (entry.controlId == RESIZE_MARKER) {
            if (entry.flags == RESIZE_END) break;
            if (entry.flags == RESIZE_BEGIN_GROUP) {
                // A begin inside an open group ends that group first: groups do not nest.
                closeGroup();
                groupOpen = true;
                groupFirst = records.size();
            } else if (entry.flags == RESIZE_END_GROUP) {
                closeGroup();
            }
            continue;
        }
        // The mask keeps the map's own bits from passing for group marks, which share the field. A
        // control left out does not count towards its group's size.
        if (const std::optional<RECT> rect = rectOf(entry.controlId))
            records.push_back({entry.controlId, entry.flags & RESIZE_PLACING, *rect});
    }
    closeGroup();
    return records;
}

std::vector<RECT> resizedRects(const std::vector<ResizeRecord>& records, SIZE reference, LONG cx, LONG cy) {
    const LONG dx = cx - reference.cx, dy = cy - reference.cy;
    std::vector<RECT> placed;
    placed.reserve(records.size());
    for (const ResizeRecord& record : records)
        placed.push_back(record.rect);
    for (std::size_t i = 0; i < records.size();) {
        const std::uint32_t flags = records[i].flags;
        if (flags & RESIZE_GROUP_FIRST) {
            const std::size_t count = std::min<std::size_t>(
                (flags >> RESIZE_GROUP_SIZE_SHIFT) & RESIZE_GROUP_SIZE_MASK, records.size() - i);
            placeGroup(records, i, count, placed, dx, dy);
            i += count;
            continue;
        }
        const Span x = placeAlone(spanX(records[i].rect), flags, kX, cx, dx);
        const Span y = placeAlone(spanY(records[i].rect), flags, kY, cy, dy);
        placed[i] = RECT{x.low, y.low, x.high, y.high};
        ++i;
    }
    return placed;
}

void ResizeLayout::Setup(HWND dialog, std::span<const ResizeEntry> map) {
    RECT client{};
    GetClientRect(dialog, &client);
    reference_ = SIZE{client.right - client.left, client.bottom - client.top};
    const bool child = (static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)) & WS_CHILD) != 0;
    // A child is never laid out for less than its set-up size; other windows can go down to 0.
    minimum_ = child ? reference_ : SIZE{0, 0};
    records_ = recordResizeMap(map, [dialog](std::int32_t id) -> std::optional<RECT> {
        HWND control = GetDlgItem(dialog, id);
        if (control == nullptr) return std::nullopt;
        return rectInDialog(dialog, control);
    });
    setUp_ = true;
}

void ResizeLayout::Layout(HWND dialog, LONG cx, LONG cy) const {
    cx = std::max(cx, minimum_.cx);
    cy = std::max(cy, minimum_.cy);
    RedrawSuspension suspension(dialog);
    const std::vector<RECT> placed = resizedRects(records_, reference_, cx, cy);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const std::uint32_t flags = records_[i].flags;
        // The handle is looked up by id each time, so a control destroyed since Setup is passed
        // over.
        HWND control = GetDlgItem(dialog, records_[i].controlId);
        if (control == nullptr) continue;
        if (flags & RESIZE_REPAINT) InvalidateRect(control, nullptr, TRUE);
        if (flags & RESIZE_PLACING) {
            const RECT& r = placed[i];
            SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

} // namespace vela
