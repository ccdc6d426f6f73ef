// Moving and stretching a dialog's controls with the dialog: the controls' rectangles are recorded once
// against the dialog's size at that time, and every new size places them anew from those records.
#pragma once

#include <ce/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vela {

// One entry of a resize map: a control and its flags, or a marker (id RESIZE_MARKER) that begins a group,
// ends it, or ends the map.
struct ResizeEntry {
    std::int32_t controlId = 0;
    std::uint32_t flags = 0;
};

inline constexpr std::int32_t RESIZE_MARKER = -1;
inline constexpr std::uint32_t RESIZE_END = 0;
inline constexpr std::uint32_t RESIZE_BEGIN_GROUP = 0x1000;
inline constexpr std::uint32_t RESIZE_END_GROUP = 0x2000;

// Control flags.
inline constexpr std::uint32_t RESIZE_SIZE_X = 0x1; // the right edge follows the dialog's width
inline constexpr std::uint32_t RESIZE_SIZE_Y = 0x2;
inline constexpr std::uint32_t RESIZE_MOVE_X = 0x4;
inline constexpr std::uint32_t RESIZE_MOVE_Y = 0x8;
inline constexpr std::uint32_t RESIZE_REPAINT = 0x10;
inline constexpr std::uint32_t RESIZE_CENTER_X = 0x20;
inline constexpr std::uint32_t RESIZE_CENTER_Y = 0x40;
inline constexpr std::uint32_t RESIZE_PLACING = 0x7F; // a control with any of these is moved

// Marks a group's first control in its recorded flags; the group's size sits in bits 16-23.
inline constexpr std::uint32_t RESIZE_GROUP_FIRST = 0x1000;
inline constexpr std::uint32_t RESIZE_GROUP_SIZE_SHIFT = 16;
inline constexpr std::uint32_t RESIZE_GROUP_SIZE_MASK = 0xFF;

// A control as set up: its id, its flags (with the group marks) and its rectangle in the dialog's client
// coordinates when the map was set up.
struct ResizeRecord {
    std::int32_t controlId = 0;
    std::uint32_t flags = 0;
    RECT rect{};
};

// Records the map's controls, each with the rectangle `rectOf` gives it. A group that the map leaves open
// ends with the map; controls for which `rectOf` has nothing (the dialog lacks them) are left out.
std::vector<ResizeRecord> recordResizeMap(std::span<const ResizeEntry> map,
                                          const std::function<std::optional<RECT>(std::int32_t)>& rectOf);

// Where each recorded control goes for a client size of cx by cy, given the client size at set-up.
std::vector<RECT> resizedRects(const std::vector<ResizeRecord>& records, SIZE reference, LONG cx, LONG cy);

// A dialog's resize map as set up, which lays the controls out for each new size.
class ResizeLayout {
public:
    // Records the dialog's client size as the reference (and, for a child window, as its minimum size)
    // and the rectangle of each control of the map.
    void Setup(HWND dialog, std::span<const ResizeEntry> map);
    // Places the controls for a client size of cx by cy, then redraws the dialog.
    void Layout(HWND dialog, LONG cx, LONG cy) const;

    bool isSetUp() const { return setUp_; }
    const std::vector<ResizeRecord>& records() const { return records_; }

private:
    bool setUp_ = false;
    SIZE reference_{};
    SIZE minimum_{};
    std::vector<ResizeRecord> records_;
};

} // namespace vela
