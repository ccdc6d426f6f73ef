/*
 * Checks the layout arithmetic of dialogs on plain rectangles, with no window created. The anchor
 * half feeds one control, one reference rectangle and one map entry to anchoredRect and compares
 * the single rectangle that comes back. The resize half goes in two steps: recordResizeMap turns a
 * map and the controls' rectangles into records, then resizedRects works out every position for a
 * given client size from those records. Both halves are driven by tables, so a new behaviour is
 * covered by adding a row.
 */
#include "ui/AnchorMap.h"
#include "ui/ResizeMap.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <vector>

// Rectangles compare and print by their edges, found by lookup in the namespace of RECT.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// GoogleTest picks this operator up for its failure messages; without it a mismatch would be shown
// as raw bytes.
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace vela {

namespace {

// The client area of a full-screen dialog and a control inside it.
constexpr RECT kClient{0, 0, 240, 272};
// Most anchor cases reuse this one control, so an edge that differs from 20, 30, 70 or 50 in an
// expected rectangle is one the entry moved.
constexpr RECT kControl{20, 30, 70, 50}; // 50 x 20

// An entry holds the control's id, the reference's id, the flags and an offset or fraction. The
// test supplies both rectangles itself, so no id has to be looked up.
struct AnchorCase {
    const char* name;
    RECT control;
    RECT reference;
    AnchorEntry entry;
    RECT expected;
};

// The flags combine an action, an edge of the reference and modifiers: 0x10000208 sets the top
// (0x200) from the reference's bottom (0x8) and keeps the size (0x10000000), so 120 + 3 gives top
// 123 and bottom 143. With 0x20000000 the last field is a fraction: two thirds of 272 is 181.33,
// cut to 181. Centring takes the middle less half the control's size, 120 - 25 = 95. For the
// reference from -5 to 0 the middle is -2, not -3, which gives -2 - 10 = -12.
const AnchorCase kAnchorCases[] = {
    {"bottom edge one border below the client area, top stays",
     {0, 28, 234, 265},
     kClient,
     {1015, 0, 0x808, 1},
     {0, 28, 234, 273}},
    {"left edge a border left of the client area stretches the control",
     kControl,
     kClient,
     {1, 0, 0x101, -1},
     {-1, 30, 70, 50}},
    {"left edge with keep size moves the control sideways",
     kControl,
     kClient,
     {1, 0, 0x10000101, 10},
     {10, 30, 60, 50}},
    {"right edge against the reference's right", kControl, kClient, {1, 0, 0x404, -4}, {20, 30, 236, 50}},
    {"right edge with keep size moves the left edge along",
     kControl,
     kClient,
     {1, 0, 0x10000404, -4},
     {186, 30, 236, 50}},
    {"top edge against the reference's bottom, keeping the size",
     kControl,
     {0, 100, 240, 120},
     {1, 2, 0x10000208, 3},
     {20, 123, 70, 143}},
    {"left edge against the reference's right: a control placed beside another",
     kControl,
     {0, 0, 90, 20},
     {1, 2, 0x10000104, 5},
     {95, 30, 145, 50}},
    {"the first edge bit in order wins: left before right",
     kControl,
     kClient,
     {1, 0, 0x10000105, 0},
     {0, 30, 50, 50}},
    {"centre horizontally on the middle, keeping the width",
     kControl,
     kClient,
     {1, 0, 0x10001010, 0},
     {95, 30, 145, 50}},
    {"centre vertically on the middle of an odd reference, halves toward zero",
     kControl,
     {0, -5, 240, 0},
     {1, 0, 0x10002020, 0},
     {20, -12, 70, 8}},
    {"centre without keep size leaves the right edge",
     {100, 0, 200, 10},
     kClient,
     {1, 0, 0x1010, 0},
     {70, 0, 200, 10}},
    {"left edge at a third of the reference's width",
     kControl,
     kClient,
     {1, 0, 0x30000140, anchorFraction(1, 3)},
     {80, 30, 130, 50}},
    {"top edge at two thirds of the height, truncated",
     kControl,
     kClient,
     {1, 0, 0x30000280, anchorFraction(2, 3)},
     {20, 181, 70, 201}},
    {"width of the reference plus the offset", kControl, kClient, {1, 0, 0x4040, -10}, {20, 30, 250, 50}},
    {"width of half the reference",
     kControl,
     {10, 0, 111, 0},
     {1, 0, 0x20004040, anchorFraction(1, 2)},
     {20, 30, 70, 50}},
    {"height of the reference", kControl, {0, 0, 0, 44}, {1, 0, 0x8080, 0}, {20, 30, 70, 74}},
    {"two actions in one entry change nothing", kControl, kClient, {1, 0, 0x0301, 5}, kControl},
    {"a horizontal action without a horizontal edge changes nothing",
     kControl,
     kClient,
     {1, 0, 0x0102, 5},
     kControl},
    {"a fraction without its modifier changes nothing",
     kControl,
     kClient,
     {1, 0, 0x0140, anchorFraction(1, 2)},
     kControl},
    {"a fraction with a zero denominator changes nothing",
     kControl,
     kClient,
     {1, 0, 0x20000140, anchorFraction(1, 0)},
     kControl},
    {"a width without the fraction edge changes nothing", kControl, kClient, {1, 0, 0x4004, 0}, kControl},
};

TEST(AnchorMapTest, EachEntryPlacesItsControl) {
    for (const AnchorCase& c : kAnchorCases) {
        SCOPED_TRACE(c.name);
        // A non-fatal check, so one failing row does not hide the rows after it. The cases that
        // change nothing expect kControl itself, which shows that a malformed entry leaves all
        // four edges alone.
        EXPECT_EQ(anchoredRect(c.control, c.reference, c.entry), c.expected);
    }
}

// Records a map against a table of control rectangles; ids missing from the table are not on the dialog.
std::vector<ResizeRecord> record(std::span<const ResizeEntry> map,
                                 const std::map<std::int32_t, RECT>& controls) {
    return recordResizeMap(map, [&](std::int32_t id) -> std::optional<RECT> {
        // Uses find so that an unknown id comes back as no rectangle; an all-zero rectangle would
        // count as a control that exists.
        const auto it = controls.find(id);
        if (it == controls.end()) return std::nullopt;
        return it->second;
    });
}

// The first record of a group packs three things into its flags: the control's own flags, the mark
// 0x1000 and the number of members from bit 16 up. For controls 2 and 3 that is 2 << 16 | 0x1000 |
// 1 = 0x21001. Control 99 has no rectangle, so it gets no record and is left out of the count.
TEST(ResizeMapTest, SetupMarksEachGroupsFirstControlWithItsSize) {
    constexpr std::array<ResizeEntry, 10> map{{
        {1, 3},
        {RESIZE_MARKER, RESIZE_BEGIN_GROUP},
        {2, 1},
        {99, 1}, // not on the dialog
        {3, 1},
        {RESIZE_MARKER, RESIZE_END_GROUP},
        {RESIZE_MARKER, RESIZE_BEGIN_GROUP}, // left open: ends with the map
        {4, 0x1004},                         // a control's own group bit is no mark
        {RESIZE_MARKER, RESIZE_END},
        {5, 3}, // past the end
    }};
    // Control 5 has a rectangle on purpose: if reading went on past RESIZE_END it would show up as
    // a fifth record.
    const std::map<std::int32_t, RECT> controls{{1, {0, 0, 10, 10}},
                                                {2, {0, 20, 10, 30}},
                                                {3, {20, 20, 30, 30}},
                                                {4, {0, 40, 10, 50}},
                                                {5, {0, 60, 1, 61}}};
    const std::vector<ResizeRecord> records = record(map, controls);
    // Fatal, because the checks below index the records directly.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].controlId, 1);
    EXPECT_EQ(records[0].flags, 3u);
    EXPECT_EQ(records[1].controlId, 2);
    EXPECT_EQ(records[1].flags, 0x21001u) << "first of a group of two";
    // Later members of a group carry just their own flags; the size of the group is found on its
    // first record alone.
    EXPECT_EQ(records[2].flags, 1u);
    EXPECT_EQ(records[3].controlId, 4);
    EXPECT_EQ(records[3].flags, 0x11004u) << "first of a group of one";
    EXPECT_EQ(records[3].rect, (RECT{0, 40, 10, 50}));
}

// The expected rectangles line up with the records by position, not by control id, so a row must
// list them in map order.
struct ResizeCase {
    const char* name;
    std::vector<ResizeEntry> map;
    std::map<std::int32_t, RECT> controls;
    std::vector<RECT> expected; // in the order of the map's controls
};

// Each case goes from a 234 x 265 client area to 240 x 272: dx 6, dy 7.
constexpr SIZE kReference{234, 265};
constexpr LONG kWidth = 240, kHeight = 272;

// In a group the extra pixels are shared out. Widths 40 and 50 with a gap of 10 gain 3 each from
// dx 6: the first ends at 53, the second starts 3 further right at 63 and ends at 116, which is
// 110 + 6. In y, dy 7 splits into 4 and 3. Centring inside a group uses the group's new extent: 10
// to 116 has its middle at 63, so a control 40 wide starts at 43. A group of zero width has
// nothing to share, and its member moves by the full 6.
const std::vector<ResizeCase>& resizeCases() {
    // Built on the first call and kept, since the rows own vectors and maps that cannot be
    // constexpr.
    static const std::vector<ResizeCase> cases{
        {"flags 3 grow the control with the dialog in both directions",
         {{1, 3}},
         {{1, {0, 28, 234, 265}}},
         {{0, 28, 240, 272}}},
        {"size in x only", {{1, 1}}, {{1, {5, 5, 50, 50}}}, {{5, 5, 56, 50}}},
        {"move in x keeps the width", {{1, 4}}, {{1, {5, 5, 50, 50}}}, {{11, 5, 56, 50}}},
        {"move in y keeps the height", {{1, 8}}, {{1, {5, 5, 50, 50}}}, {{5, 12, 50, 57}}},
        {"move in both", {{1, 12}}, {{1, {5, 5, 50, 50}}}, {{11, 12, 56, 57}}},
        {"centre in x on the new width", {{1, 0x20}}, {{1, {5, 5, 55, 50}}}, {{95, 5, 145, 50}}},
        {"centre in y on the new height", {{1, 0x40}}, {{1, {5, 5, 55, 56}}}, {{5, 110, 55, 161}}},
        {"no flags: the control stays", {{1, 0x10}}, {{1, {5, 5, 55, 56}}}, {{5, 5, 55, 56}}},
        {"a group sized in x shares the new width and keeps the gap",
         {{RESIZE_MARKER, RESIZE_BEGIN_GROUP}, {1, 1}, {2, 1}, {RESIZE_MARKER, RESIZE_END_GROUP}},
         {{1, {10, 0, 50, 10}}, {2, {60, 0, 110, 10}}},
         {{10, 0, 53, 10}, {63, 0, 116, 10}}},
        {"a group moved in x keeps the widths",
         {{RESIZE_MARKER, RESIZE_BEGIN_GROUP}, {1, 4}, {2, 4}},
         {{1, {10, 0, 50, 10}}, {2, {60, 0, 110, 10}}},
         {{10, 0, 50, 10}, {63, 0, 113, 10}}},
        {"a group member centred in x on the group",
         {{RESIZE_MARKER, RESIZE_BEGIN_GROUP}, {1, 0x20}, {2, 0}},
         {{1, {10, 0, 50, 10}}, {2, {60, 0, 110, 10}}},
         {{43, 0, 83, 10}, {60, 0, 110, 10}}},
        {"a group sized in y, one above the other",
         {{RESIZE_MARKER, RESIZE_BEGIN_GROUP}, {1, 2}, {2, 2}, {RESIZE_MARKER, RESIZE_END_GROUP}, {3, 8}},
         {{1, {0, 100, 10, 150}}, {2, {0, 160, 10, 200}}, {3, {0, 240, 20, 260}}},
         {{0, 100, 10, 154}, {0, 164, 10, 207}, {0, 247, 20, 267}}},
        {"a group without width moves its members as alone",
         {{RESIZE_MARKER, RESIZE_BEGIN_GROUP}, {1, 5}},
         {{1, {10, 0, 10, 10}}},
         {{16, 0, 16, 10}}},
    };
    return cases;
}

// Both sizes are worked out from the same records, never from an earlier result, so rounding
// cannot build up over repeated resizing.
TEST(ResizeMapTest, EachNewSizePlacesTheControlsFromTheirRecords) {
    for (const ResizeCase& c : resizeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<ResizeRecord> records = record(c.map, c.controls);
        EXPECT_EQ(resizedRects(records, kReference, kWidth, kHeight), c.expected);
        // Back at the reference size every control is where it was recorded.
        const std::vector<RECT> back = resizedRects(records, kReference, kReference.cx, kReference.cy);
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Centred controls are left out because their place follows from the client size
            // alone: at width 234 a control 50 wide starts at (234 - 50) / 2 = 92, although it was
            // recorded at 5.
            if (!(records[i].flags & (RESIZE_CENTER_X | RESIZE_CENTER_Y))) {
                EXPECT_EQ(back[i], records[i].rect);
            }
        }
    }
}

} // namespace
} // namespace vela
