/*
 * Checks the list view's row states, queries and scroll position without a window. setState takes
 * a row, the new bits, a mask of the bits it may change and a single-selection flag, and returns
 * the rows that changed; std::nullopt as the row means every row. The tests read that list, or
 * query the model afterwards.
 */
#include "ui/controls/ListViewModel.h"

#include <gtest/gtest.h>

namespace {

using ce::ui::ListViewModel;
using Next = ListViewModel::Next;
using Direction = ListViewModel::Direction;

ListViewModel rows(std::size_t n) {
    ListViewModel m;
    for (std::size_t i = 0; i < n; ++i) m.insertRow(i, {{u"row"}, 0, 0, 0});
    return m;
}

TEST(ListViewModel, FocusIsExclusiveAndSingleSelectionMovesWithTheSelection) {
    ListViewModel m = rows(3);
    m.setState(0, ListViewModel::kFocused | ListViewModel::kSelected, 0xF, true);
    // Moving focus and selection to row 2 takes both from row 0. The losing row is listed first,
    // with state 0.
    auto changes = m.setState(2, ListViewModel::kFocused | ListViewModel::kSelected, 0xF, true);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].row, 0u);
    EXPECT_EQ(changes[0].newState, 0u);
    EXPECT_EQ(changes[1].row, 2u);
    EXPECT_EQ(m.focused(), 2u);
    EXPECT_EQ(m.selectedCount(), 1u);

    // A multi-selection list keeps earlier selections.
    ListViewModel multi = rows(3);
    multi.setState(0, ListViewModel::kSelected, ListViewModel::kSelected, false);
    multi.setState(1, ListViewModel::kSelected, ListViewModel::kSelected, false);
    EXPECT_EQ(multi.selectedCount(), 2u);
}

TEST(ListViewModel, StateOnEveryRowNeverSpreadsTheFocus) {
    ListViewModel m = rows(3);
    // Only one row can have the focus, so the focus bit is dropped when the state goes to all
    // rows, while the selection bit is applied.
    m.setState(std::nullopt, ListViewModel::kSelected | ListViewModel::kFocused, 0xF, false);
    EXPECT_EQ(m.selectedCount(), 3u);
    EXPECT_EQ(m.focused(), std::nullopt);
    // Zero bits under the selection mask clear the selection and touch nothing else.
    auto cleared = m.setState(std::nullopt, 0, ListViewModel::kSelected, false);
    EXPECT_EQ(cleared.size(), 3u);
    EXPECT_EQ(m.selectedCount(), 0u);
}

TEST(ListViewModel, NextItemQueries) {
    ListViewModel m = rows(5);
    m.setState(1, ListViewModel::kSelected, ListViewModel::kSelected, false);
    m.setState(3, ListViewModel::kSelected | ListViewModel::kFocused, 0xF, false);
    EXPECT_EQ(m.next(-1, Next::Selected, Direction::Forward), 1u);
    // The start row itself is skipped, so searching from the selected row 1 finds 3, and -1 takes
    // in row 0.
    EXPECT_EQ(m.next(1, Next::Selected, Direction::Forward), 3u);
    EXPECT_EQ(m.next(3, Next::Selected, Direction::Forward), std::nullopt);
    EXPECT_EQ(m.next(-1, Next::Focused, Direction::Forward), 3u);
    EXPECT_EQ(m.next(-1, Next::All, Direction::Forward), 0u);
    EXPECT_EQ(m.next(3, Next::All, Direction::Above), 2u);
    EXPECT_EQ(m.next(4, Next::All, Direction::Below), std::nullopt);
}

TEST(ListViewModel, CheckBoxesGiveEveryRowAStateImage) {
    ListViewModel m = rows(2);
    m.setCheckBoxes(true);
    EXPECT_EQ(m.state(0, ListViewModel::kStateImageMask), ListViewModel::kUnchecked);
    // A row inserted after check boxes were turned on also starts unchecked. It pushes the old
    // rows down, so row 1 below is the former row 0.
    m.insertRow(0, {});
    EXPECT_EQ(m.state(0, ListViewModel::kStateImageMask), ListViewModel::kUnchecked);
    m.setState(1, ListViewModel::kChecked, ListViewModel::kStateImageMask, false);
    EXPECT_TRUE(m.checked(1));
    EXPECT_FALSE(m.checked(0));
}

TEST(ListViewModel, OwnerDataKeepsStatesForTheCountOnly) {
    ListViewModel m(true);
    m.setCount(100);
    m.setState(99, ListViewModel::kSelected, ListViewModel::kSelected, true);
    EXPECT_EQ(m.selectedCount(), 1u);
    EXPECT_FALSE(m.setText(0, 0, u"owner data keeps no texts"));
    // Shrinking to 50 rows drops the state of row 99, and the selected count falls with it.
    m.setCount(50);
    EXPECT_EQ(m.selectedCount(), 0u);
    EXPECT_EQ(m.count(), 50u);
}

TEST(ListViewModel, EnsureVisibleScrollsAsLittleAsNeeded) {
    ListViewModel m = rows(20);
    // Row 12 becomes the last of 8 shown, so the top is 12 - 8 + 1 = 5. Row 7 is then already in
    // view, and row 2 lies above it and becomes the top.
    m.ensureVisible(12, 8);
    EXPECT_EQ(m.topIndex(), 5u);
    m.ensureVisible(7, 8);
    EXPECT_EQ(m.topIndex(), 5u);
    m.ensureVisible(2, 8);
    EXPECT_EQ(m.topIndex(), 2u);
    m.deleteAll();
    EXPECT_EQ(m.topIndex(), 0u);
}

} // namespace
