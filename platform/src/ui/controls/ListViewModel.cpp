/*
 * Holds the rows, columns and scroll position behind a list view and answers questions about them
 * without drawing or notifying anything. Selection, focus and check marks share one state word per
 * row, so state changes go through masks, and setState returns the changed rows for its caller to
 * act on. Deleting rows or shrinking the count pulls the top index back inside the list. Lookups
 * with an index out of range answer false, empty or nothing instead of failing.
 */
#include "ui/controls/ListViewModel.h"

#include <algorithm>

namespace ce::ui {

std::size_t ListViewModel::insertColumn(std::size_t index, Column column) {
    std::size_t at = std::min(index, columns_.size());
    columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(at), std::move(column));
    return at;
}

bool ListViewModel::deleteColumn(std::size_t index) {
    if (index >= columns_.size()) return false;
    columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(index));
    // Texts are stored by sub-item number, so each row must lose the same position or later
    // columns would show their neighbour's text. A row may hold fewer texts than there are
    // columns, hence the size check.
    for (Row& r : rows_)
        if (index < r.texts.size()) r.texts.erase(r.texts.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::size_t ListViewModel::insertRow(std::size_t index, Row row) {
    std::size_t at = std::min(index, rows_.size());
    // A row that brings its own state image keeps it; only a row without one starts as unchecked.
    if (checkBoxes_ && (row.state & kStateImageMask) == 0) row.state |= kUnchecked;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return at;
}

bool ListViewModel::deleteRow(std::size_t index) {
    if (index >= rows_.size()) return false;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    clampTop();
    return true;
}

void ListViewModel::deleteAll() {
    rows_.clear();
    top_ = 0;
}

void ListViewModel::setCount(std::size_t count) {
    // Growing copies this blank into the new rows, while existing rows keep their state.
    Row blank;
    if (checkBoxes_) blank.state = kUnchecked;
    rows_.resize(count, blank);
    clampTop();
}

void ListViewModel::clampTop() {
    // With top 7 and 5 rows left, top becomes 4; an empty list gets 0.
    if (top_ >= rows_.size()) top_ = rows_.empty() ? 0 : rows_.size() - 1;
}

bool ListViewModel::setText(std::size_t row, std::size_t subItem, std::u16string text) {
    if (row >= rows_.size() || ownerData_) return false;
    auto& texts = rows_[row].texts;
    // Skipped sub-items become empty texts: setting sub-item 3 on a row with one text leaves four
    // entries.
    if (texts.size() <= subItem) texts.resize(subItem + 1);
    texts[subItem] = std::move(text);
    return true;
}

std::u16string ListViewModel::text(std::size_t row, std::size_t subItem) const {
    if (row >= rows_.size() || subItem >= rows_[row].texts.size()) return {};
    return rows_[row].texts[subItem];
}

bool ListViewModel::setImage(std::size_t row, int image) {
    if (row >= rows_.size()) return false;
    rows_[row].image = image;
    return true;
}

bool ListViewModel::setData(std::size_t row, LPARAM data) {
    if (row >= rows_.size()) return false;
    rows_[row].data = data;
    return true;
}

std::vector<ListViewModel::StateChange> ListViewModel::setState(std::optional<std::size_t> row, UINT state,
                                                                UINT mask, bool singleSelection) {
    std::vector<StateChange> changes;
    if (row && *row >= rows_.size()) return changes;
    auto apply = [&](std::size_t i, UINT bits, UINT bitMask) {
        UINT old = rows_[i].state;
        // Only bits in the mask change: 0x2003 with bits 0x1000 and mask 0xF000 gives 0x1003, so
        // unticking keeps focus and selection.
        UINT now = (old & ~bitMask) | (bits & bitMask);
        if (now == old) return;
        rows_[i].state = now;
        auto same = std::find_if(changes.begin(), changes.end(), [&](const StateChange& c) { return c.row == i; });
        if (same == changes.end())
            changes.push_back({i, old, now});
        else
            same->newState = now;
    };
    // A row that gains the focus takes it from every other row; one that gains the selection of a
    // single-selection list takes that too.
    UINT exclusive = 0;
    if (row && (mask & kFocused) && (state & kFocused)) exclusive |= kFocused;
    if (row && singleSelection && (mask & kSelected) && (state & kSelected)) exclusive |= kSelected;
    // The losing rows are handled before the target. If row 0 holds state 3 and row 2 takes focus
    // and selection in a single-selection list, the result is {0, 3, 0}, then {2, 0, 3}. Without a
    // row, exclusive stays 0, so the empty optional is not read.
    if (exclusive)
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (i != *row) apply(i, 0, exclusive);
    if (row) {
        apply(*row, state, mask);
    } else {
        UINT allMask = mask;
        // Clearing the focus on all rows still works, because then the state bit is 0 and the mask
        // stays whole.
        if (state & kFocused) allMask &= ~kFocused; // the focus cannot go to every row at once
        if (singleSelection && (state & kSelected)) allMask &= ~kSelected;
        for (std::size_t i = 0; i < rows_.size(); ++i) apply(i, state, allMask);
    }
    return changes;
}

std::size_t ListViewModel::selectedCount() const {
    return static_cast<std::size_t>(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return (r.state & kSelected) != 0; }));
}

std::optional<std::size_t> ListViewModel::focused() const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].state & kFocused) return i;
    return std::nullopt;
}

bool ListViewModel::matches(std::size_t row, Next what) const {
    // The row must be in range; next bounds its loops before asking.
    switch (what) {
    case Next::All: return true;
    case Next::Selected: return (rows_[row].state & kSelected) != 0;
    case Next::Focused: return (rows_[row].state & kFocused) != 0;
    }
    return false;
}

std::optional<std::size_t> ListViewModel::next(long start, Next what, Direction direction) const {
    if (direction != Direction::Forward) {
        if (start < 0 || static_cast<std::size_t>(start) >= rows_.size()) return std::nullopt;
        std::size_t s = static_cast<std::size_t>(start);
        if (direction == Direction::Above) {
            // Tests before it decrements, so the unsigned index stops at 0; a start of 0 finds
            // nothing.
            for (std::size_t i = s; i-- > 0;)
                if (matches(i, what)) return i;
        } else {
            for (std::size_t i = s + 1; i < rows_.size(); ++i)
                if (matches(i, what)) return i;
        }
        return std::nullopt;
    }
    // The start row itself is excluded: 4 begins at row 5, and a negative start begins at row 0.
    std::size_t first = start < 0 ? 0 : static_cast<std::size_t>(start) + 1;
    for (std::size_t i = first; i < rows_.size(); ++i)
        if (matches(i, what)) return i;
    return std::nullopt;
}

void ListViewModel::setCheckBoxes(bool on) {
    // Repeating the current setting must not reset the ticks the user has made.
    if (on == checkBoxes_) return;
    checkBoxes_ = on;
    for (Row& r : rows_) {
        r.state &= ~kStateImageMask;
        if (on) r.state |= kUnchecked;
    }
}

void ListViewModel::ensureVisible(std::size_t row, std::size_t perPage) {
    if (row >= rows_.size()) return;
    // A page of 0 would put the top one past the wanted row. For row 12 and a page of 5 the top
    // becomes 8, showing rows 8 to 12.
    if (perPage == 0) perPage = 1;
    if (row < top_)
        top_ = row;
    else if (row >= top_ + perPage)
        top_ = row - perPage + 1;
}

} // namespace ce::ui
