#pragma once

#include <ce/types.h>

#include <optional>
#include <string>
#include <vector>

namespace ce::ui {

// The data of a list view in report view without a window: columns, rows with their sub-item texts, images,
// item data and states (selection, focus, the check box in the state image bits). An owner-data list keeps
// only the row count and the states; its parent supplies texts and images on request.
class ListViewModel {
public:
    static constexpr UINT kFocused = 0x0001;
    static constexpr UINT kSelected = 0x0002;
    static constexpr UINT kStateImageMask = 0xF000;
    static constexpr UINT kUnchecked = 0x1000; // state image 1
    static constexpr UINT kChecked = 0x2000;   // state image 2

    struct Column {
        int format = 0;
        int width = 0;
        std::u16string title;
    };
    struct Row {
        std::vector<std::u16string> texts; // by sub-item; missing ones are empty
        int image = 0;
        LPARAM data = 0;
        UINT state = 0;
    };
    struct StateChange {
        std::size_t row;
        UINT oldState;
        UINT newState;
    };
    enum class Next { All, Selected, Focused };
    enum class Direction { Forward, Above, Below };

    explicit ListViewModel(bool ownerData = false) : ownerData_(ownerData) {}
    bool ownerData() const { return ownerData_; }

    const std::vector<Column>& columns() const { return columns_; }
    // Index past the end appends; answers where the column went.
    std::size_t insertColumn(std::size_t index, Column column);
    bool deleteColumn(std::size_t index);
    Column* column(std::size_t index) { return index < columns_.size() ? &columns_[index] : nullptr; }

    std::size_t count() const { return rows_.size(); }
    const Row* row(std::size_t index) const { return index < rows_.size() ? &rows_[index] : nullptr; }
    // Index past the end appends. New rows carry the unchecked state image while check boxes are on.
    std::size_t insertRow(std::size_t index, Row row);
    bool deleteRow(std::size_t index);
    void deleteAll();
    // Owner data: the rows are only a count; states of rows past the new count are dropped.
    void setCount(std::size_t count);

    bool setText(std::size_t row, std::size_t subItem, std::u16string text);
    std::u16string text(std::size_t row, std::size_t subItem) const;
    bool setImage(std::size_t row, int image);
    bool setData(std::size_t row, LPARAM data);

    // Sets the bits of `mask` to those of `state` on one row, or on every row when `row` is nothing. Focus
    // moves (one focused row at most) and, for a single-selection list, so does the selection. Answers the
    // rows whose state changed.
    std::vector<StateChange> setState(std::optional<std::size_t> row, UINT state, UINT mask, bool singleSelection);
    UINT state(std::size_t row, UINT mask) const { return row < rows_.size() ? rows_[row].state & mask : 0; }
    std::size_t selectedCount() const;
    std::optional<std::size_t> focused() const;
    // LVM_GETNEXTITEM: the first row after `start` (−1: from the top) that matches, or the row above/below.
    std::optional<std::size_t> next(long start, Next what, Direction direction) const;

    void setCheckBoxes(bool on);
    bool checkBoxes() const { return checkBoxes_; }
    bool checked(std::size_t row) const { return state(row, kStateImageMask) == kChecked; }

    std::size_t topIndex() const { return top_; }
    // Scrolls as little as needed to bring the row into a page of `perPage` rows.
    void ensureVisible(std::size_t row, std::size_t perPage);
    void setTopIndex(std::size_t top) { top_ = top; }

private:
    bool matches(std::size_t row, Next what) const;
    void clampTop();

    bool ownerData_;
    bool checkBoxes_ = false;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::size_t top_ = 0;
};

} // namespace ce::ui
