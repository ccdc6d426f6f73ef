/*
 * Turns anchor entries into control positions. ApplyAnchorMap looks up the control and its
 * reference, takes both rectangles in dialog coordinates and passes them to anchoredRect, which
 * picks the rule for the entry's action. place then works on one direction alone, with Axis
 * telling it which flag bits belong to that direction, so horizontal and vertical share one
 * calculation. An entry that gives no position or size yields an empty optional and leaves the
 * rectangle unchanged.
 */
#include "ui/AnchorMap.h"

#include "ui/DialogRedraw.h"

#include <ce/dialogs.h>
#include <ce/windows.h>

#include <optional>

namespace vela {
namespace {

// The edge bits that give a position along one direction, in the order in which they are tried.
struct Axis {
    std::uint32_t start, end, middle, fraction;
};
constexpr Axis kHorizontal{ANCHOR_REF_LEFT, ANCHOR_REF_RIGHT, ANCHOR_REF_MIDDLE_X, ANCHOR_REF_FRACTION_X};
constexpr Axis kVertical{ANCHOR_REF_TOP, ANCHOR_REF_BOTTOM, ANCHOR_REF_MIDDLE_Y, ANCHOR_REF_FRACTION_Y};

// start + (end - start) * numerator / denominator, or nothing for a fraction that cannot be taken.
std::optional<LONG> fractionOf(LONG start, LONG end, const AnchorEntry& entry) {
    if (!(entry.flags & ANCHOR_FRACTION)) return std::nullopt;
    // Unsigned, so that a numerator of 0x8000 or more is not shifted down as a negative number.
    // The field 0x00010003 means 1/3: between 0 and 240 that gives 80. The product is taken in
    // double to avoid integer overflow, and the cast drops the remainder.
    const auto field = static_cast<std::uint32_t>(entry.offset);
    const std::uint32_t numerator = field >> 16, denominator = field & 0xFFFF;
    if (denominator == 0) return std::nullopt;
    return start + static_cast<LONG>(static_cast<double>(end - start) * numerator / denominator);
}

std::optional<LONG> referencePosition(LONG start, LONG end, const AnchorEntry& entry, const Axis& axis) {
    if (entry.flags & axis.start) return start + entry.offset;
    if (entry.flags & axis.end) return end + entry.offset;
    if (entry.flags & axis.middle) return (start + end) / 2 + entry.offset;
    if (entry.flags & axis.fraction) return fractionOf(start, end, entry);
    return std::nullopt;
}

// The new size from the reference's size: its whole size plus the offset, or the fraction of it.
std::optional<LONG> referenceSize(LONG start, LONG end, const AnchorEntry& entry, const Axis& axis) {
    if (!(entry.flags & axis.fraction)) return std::nullopt;
    // Starts from 0 because a size is wanted, not a position: half of a reference from 40 to 240
    // is 100, not 140.
    if (entry.flags & ANCHOR_FRACTION) return fractionOf(0, end - start, entry);
    return end - start + entry.offset;
}

// One direction of a control, [low, high], with the action on it.
enum class EdgeAction { Low, High, Centre, Size };

bool place(LONG& low, LONG& high, LONG refLow, LONG refHigh, EdgeAction action, const AnchorEntry& entry,
           const Axis& axis) {
    const bool keepSize = (entry.flags & ANCHOR_KEEP_SIZE) != 0;
    if (action == EdgeAction::Size) {
        const std::optional<LONG> size = referenceSize(refLow, refHigh, entry, axis);
        if (!size) return false;
        high = low + *size;
        return true;
    }
    const std::optional<LONG> position = referencePosition(refLow, refHigh, entry, axis);
    if (!position) return false;
    if (action == EdgeAction::High) {
        // Must run before high is overwritten, as it needs the old value. A control from 10 to 50
        // with position 236 moves by 186 to 196..236; without ANCHOR_KEEP_SIZE it stretches to
        // 10..236.
        if (keepSize) low += *position - high;
        high = *position;
        return true;
    }
    // Centring 10..50 on 120 gives a low edge of 120 - 20 = 100, and with ANCHOR_KEEP_SIZE the
    // high edge follows by 90 to 140. Without it the high edge stays at 50, for Centre as for Low.
    const LONG newLow = action == EdgeAction::Centre ? *position - (high - low) / 2 : *position;
    if (keepSize) high += newLow - low;
    low = newLow;
    return true;
}

// Which direction each action works along, and on what.
struct ActionRule {
    std::uint32_t action;
    bool vertical;
    EdgeAction edge;
};
constexpr ActionRule kActionRules[] = {
    {ANCHOR_SET_LEFT, false, EdgeAction::Low},    {ANCHOR_SET_RIGHT, false, EdgeAction::High},
    {ANCHOR_CENTER_X, false, EdgeAction::Centre}, {ANCHOR_SET_WIDTH, false, EdgeAction::Size},
    {ANCHOR_SET_TOP, true, EdgeAction::Low},      {ANCHOR_SET_BOTTOM, true, EdgeAction::High},
    {ANCHOR_CENTER_Y, true, EdgeAction::Centre},  {ANCHOR_SET_HEIGHT, true, EdgeAction::Size},
};

} // namespace

RECT anchoredRect(const RECT& control, const RECT& reference, const AnchorEntry& entry) {
    // Compared as a whole with each rule, so two action bits together match none and the control
    // stays put.
    const std::uint32_t action = entry.flags & ANCHOR_ACTIONS;
    for (const ActionRule& rule : kActionRules) {
        if (rule.action != action) continue;
        RECT r = control;
        const bool placed =
            rule.vertical
                ? place(r.top, r.bottom, reference.top, reference.bottom, rule.edge, entry, kVertical)
                : place(r.left, r.right, reference.left, reference.right, rule.edge, entry, kHorizontal);
        return placed ? r : control;
    }
    return control; // no action, or more than one
}

void ApplyAnchorMap(HWND dialog, std::span<const AnchorEntry> map) {
    RECT client{};
    GetClientRect(dialog, &client);
    // Lives until the function returns, so the repaint comes after the last control has moved,
    // also when the map ends early.
    RedrawSuspension suspension(dialog);
    for (const AnchorEntry& entry : map) {
        if (entry.controlId == ANCHOR_END) break;
        HWND control = GetDlgItem(dialog, entry.controlId);
        if (control == nullptr) continue;
        RECT reference = client;
        if (entry.referenceId != 0) {
            HWND referenceControl = GetDlgItem(dialog, entry.referenceId);
            if (referenceControl == nullptr) continue;
            reference = rectInDialog(dialog, referenceControl);
        }
        const RECT current = rectInDialog(dialog, control);
        const RECT placed = anchoredRect(current, reference, entry);
        SetWindowPos(control, nullptr, placed.left, placed.top, placed.right - placed.left,
                     placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace vela
