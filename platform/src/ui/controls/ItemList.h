#pragma once

#include <ce/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ce::ui {

// The items of a list box or of a combo box's list: texts with their item data, the current selection and
// the first visible item. Indexes are those of the LB_* and CB_* messages; "none" is an empty optional.
class ItemList {
public:
    struct Item {
        std::u16string text;
        LPARAM data = 0;
    };

    std::size_t count() const { return items_.size(); }
    const std::vector<Item>& items() const { return items_; }
    const Item* at(std::size_t index) const { return index < items_.size() ? &items_[index] : nullptr; }

    // Appends, or with `sorted` inserts before the first item that sorts after the text (ignoring case).
    std::size_t add(std::u16string text, bool sorted);
    // Index −1 appends; an index past the end is refused.
    std::optional<std::size_t> insert(long index, std::u16string text);
    bool erase(std::size_t index);
    void clear();
    bool setData(std::size_t index, LPARAM data);

    // The first item after `start` (−1: from the top), wrapping around, whose text begins with `prefix`
    // (or equals `text` for the exact search), ignoring case.
    std::optional<std::size_t> findPrefix(long start, std::u16string_view prefix) const;
    std::optional<std::size_t> findExact(long start, std::u16string_view text) const;

    std::optional<std::size_t> selection() const { return selection_; }
    // −1 or an index past the end clears the selection; answers false then.
    bool select(long index);
    std::size_t topIndex() const { return top_; }
    bool setTopIndex(std::size_t index);

private:
    template <class Match>
    std::optional<std::size_t> find(long start, Match match) const;

    std::vector<Item> items_;
    std::optional<std::size_t> selection_;
    std::size_t top_ = 0;
};

} // namespace ce::ui
