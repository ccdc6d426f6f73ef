/*
 * Stores a list's items in one vector and keeps two positions into it, the selection and the top
 * index, in step as items come and go. Both ways of adding end in insert, so the selection is
 * adjusted in one place, and both searches share one circular scan that differs only in its match
 * test. Nothing here draws or notifies; the caller does that after a change.
 */
#include "ui/controls/ItemList.h"

#include "ui/controls/TextCompare.h"

namespace ce::ui {

std::size_t ItemList::add(std::u16string text, bool sorted) {
    std::size_t at = items_.size();
    if (sorted) {
        // Steps past texts that compare equal too, so duplicates stay in the order they were
        // added. Adding "b" to "a", "C" stops at 1. The position never exceeds the size, so the
        // insert below cannot be refused.
        at = 0;
        while (at < items_.size() && compareIgnoringCase(items_[at].text, text) <= 0) ++at;
    }
    insert(static_cast<long>(at), std::move(text));
    return at;
}

std::optional<std::size_t> ItemList::insert(long index, std::u16string text) {
    std::size_t at = index < 0 ? items_.size() : static_cast<std::size_t>(index);
    if (at > items_.size()) return std::nullopt;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{std::move(text), 0});
    // The selection stays with its item, not its number: with 2 selected, inserting at 2 or before
    // makes it 3, while inserting at 3 leaves it.
    if (selection_ && *selection_ >= at) ++*selection_;
    return at;
}

bool ItemList::erase(std::size_t index) {
    if (index >= items_.size()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    // Erasing the selected item leaves nothing selected; erasing an earlier one moves the
    // selection down with its item.
    if (selection_) {
        if (*selection_ == index)
            selection_.reset();
        else if (*selection_ > index)
            --*selection_;
    }
    // Erasing at the end can leave the top index past the last item, so it is pulled back to the
    // last one, or to 0 when the list is empty.
    if (top_ > 0 && top_ >= items_.size()) top_ = items_.empty() ? 0 : items_.size() - 1;
    return true;
}

void ItemList::clear() {
    items_.clear();
    selection_.reset();
    top_ = 0;
}

bool ItemList::setData(std::size_t index, LPARAM data) {
    if (index >= items_.size()) return false;
    items_[index].data = data;
    return true;
}

template <class Match>
std::optional<std::size_t> ItemList::find(long start, Match match) const {
    std::size_t n = items_.size();
    if (n == 0) return std::nullopt;
    // With four items and start 2 the scan visits 3, 0, 1, 2, so the start item itself is tried
    // last. A start of 3 gives first 4, which the modulo below wraps to 0. A start out of range
    // scans from the top.
    std::size_t first = start < 0 || static_cast<std::size_t>(start) >= n ? 0 : static_cast<std::size_t>(start) + 1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = (first + k) % n;
        if (match(items_[i].text)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> ItemList::findPrefix(long start, std::u16string_view prefix) const {
    return find(start, [&](const std::u16string& t) { return startsWithIgnoringCase(t, prefix); });
}

std::optional<std::size_t> ItemList::findExact(long start, std::u16string_view text) const {
    return find(start, [&](const std::u16string& t) { return equalsIgnoringCase(t, text); });
}

bool ItemList::select(long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
        selection_.reset();
        return false;
    }
    selection_ = static_cast<std::size_t>(index);
    return true;
}

bool ItemList::setTopIndex(std::size_t index) {
    // Index 0 is accepted for an empty list, where it is the resting value.
    if (index >= items_.size() && !(index == 0 && items_.empty())) return false;
    top_ = index;
    return true;
}

} // namespace ce::ui
