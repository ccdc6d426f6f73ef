// Placing a dialog's controls once, when it initialises: each entry puts one edge (or the centre, or the
// size) of a control against an edge, the middle or a fraction of the client area or of another control.
#pragma once

#include <ce/types.h>

#include <cstdint>
#include <span>

namespace vela {

// One entry of an anchor map; a map is a table of them ended by an entry whose control id is
// ANCHOR_END. The flags combine one action, the reference edges and the modifiers below.
struct AnchorEntry {
    std::int32_t controlId = 0;
    std::int32_t referenceId = 0; // 0: the dialog's client rectangle
    std::uint32_t flags = 0;
    // Pixels added to the reference position; with ANCHOR_FRACTION the numerator in the high 16 bits and
    // the denominator in the low 16 bits.
    std::int32_t offset = 0;
};

inline constexpr std::int32_t ANCHOR_END = -1;

// Actions, bits 8-15: exactly one per entry.
inline constexpr std::uint32_t ANCHOR_SET_LEFT = 0x100;
inline constexpr std::uint32_t ANCHOR_SET_TOP = 0x200;
inline constexpr std::uint32_t ANCHOR_SET_RIGHT = 0x400;
inline constexpr std::uint32_t ANCHOR_SET_BOTTOM = 0x800;
inline constexpr std::uint32_t ANCHOR_CENTER_X = 0x1000;   // left = position - width / 2
inline constexpr std::uint32_t ANCHOR_CENTER_Y = 0x2000;   // top = position - height / 2
inline constexpr std::uint32_t ANCHOR_SET_WIDTH = 0x4000;  // needs ANCHOR_REF_FRACTION_X
inline constexpr std::uint32_t ANCHOR_SET_HEIGHT = 0x8000; // needs ANCHOR_REF_FRACTION_Y
inline constexpr std::uint32_t ANCHOR_ACTIONS = 0xFF00;

// Reference edges, bits 0-7: for each direction the first one set, in this order, is the position.
inline constexpr std::uint32_t ANCHOR_REF_LEFT = 0x1;
inline constexpr std::uint32_t ANCHOR_REF_RIGHT = 0x4;
inline constexpr std::uint32_t ANCHOR_REF_MIDDLE_X = 0x10;
inline constexpr std::uint32_t ANCHOR_REF_FRACTION_X = 0x40;
inline constexpr std::uint32_t ANCHOR_REF_TOP = 0x2;
inline constexpr std::uint32_t ANCHOR_REF_BOTTOM = 0x8;
inline constexpr std::uint32_t ANCHOR_REF_MIDDLE_Y = 0x20;
inline constexpr std::uint32_t ANCHOR_REF_FRACTION_Y = 0x80;

// Modifiers, bits 28-29.
inline constexpr std::uint32_t ANCHOR_KEEP_SIZE = 0x10000000; // the opposite edge moves along
inline constexpr std::uint32_t ANCHOR_FRACTION = 0x20000000;  // the offset is a fraction

// An offset field holding the fraction numerator / denominator.
constexpr std::int32_t anchorFraction(std::uint16_t numerator, std::uint16_t denominator) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(numerator) << 16) | denominator);
}

// The rectangle one entry gives a control, both rectangles in the dialog's client coordinates. An entry
// that names no single action, no reference edge for its direction, or a fraction without the modifier or
// with a zero denominator leaves the control where it is.
RECT anchoredRect(const RECT& control, const RECT& reference, const AnchorEntry& entry);

// Places the dialog's controls by the map, in order, each entry seeing the positions that the earlier
// ones made; then redraws the dialog with its children. Entries naming a control the dialog lacks are
// skipped. The map ends at its ANCHOR_END entry (or at the end of the span).
void ApplyAnchorMap(HWND dialog, std::span<const AnchorEntry> map);

} // namespace vela
