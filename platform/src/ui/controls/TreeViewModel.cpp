/*
 * Keeps a tree as a map from id to item plus ordered lists of child ids, one list per item and one
 * for the top level. Both directions of a link are stored, so inserting and erasing must keep an
 * item's parent field and its parent's list in step; the walks rely on that and look up neighbours
 * in the list without checking. The visible-order walks are built from the plain sibling and
 * parent steps and the expanded bit. Selection is held twice, as an id and as a state bit, and
 * selecting, inserting and erasing keep the two in agreement.
 */
#include "ui/controls/TreeViewModel.h"

#include "ui/controls/TextCompare.h"

#include <algorithm>

namespace ce::ui {

const TreeViewModel::Item* TreeViewModel::item(ItemId id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

TreeViewModel::Item* TreeViewModel::item(ItemId id) {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

const std::vector<TreeViewModel::ItemId>* TreeViewModel::siblings(ItemId parent) const {
    if (parent == kNone) return &top_;
    const Item* p = item(parent);
    return p ? &p->children : nullptr;
}

std::vector<TreeViewModel::ItemId>* TreeViewModel::siblings(ItemId parent) {
    if (parent == kNone) return &top_;
    Item* p = item(parent);
    return p ? &p->children : nullptr;
}

// The list found here stays valid through the emplace below, because a std::map does not move its
// elements when it grows.
TreeViewModel::ItemId TreeViewModel::insert(ItemId parent, Place place, ItemId after, Item fields) {
    std::vector<ItemId>* list = siblings(parent);
    if (!list) return kNone;
    std::size_t at = list->size();
    switch (place) {
    case Place::First: at = 0; break;
    case Place::Last: break;
    case Place::Sort:
        // A linear scan that stops at the first greater text, so it expects siblings already in
        // order. With "apple" and "Pear" present, "pear" compares equal to the second, passes it
        // and lands at index 2.
        at = 0;
        while (at < list->size() && compareIgnoringCase(items_.at((*list)[at]).text, fields.text) <= 0) ++at;
        break;
    case Place::After: {
        auto it = std::find(list->begin(), list->end(), after);
        if (it == list->end()) return kNone;
        at = static_cast<std::size_t>(it - list->begin()) + 1;
        break;
    }
    }
    ItemId id = nextId_++;
    fields.parent = parent;
    fields.children.clear();
    // Children and these state bits from the caller are dropped: a stray selected bit would
    // disagree with selection_, and copied child ids could name items that live elsewhere.
    fields.state &= ~(kSelected | kExpanded | kExpandedOnce);
    if (checkBoxes_ && (fields.state & kStateImageMask) == 0) fields.state |= kUnchecked;
    items_.emplace(id, std::move(fields));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), id);
    return id;
}

// The id must exist or be kNone, since the list is dereferenced unchecked. kNone itself is walked
// but not reported. Recursion goes as deep as the tree.
void TreeViewModel::collect(ItemId id, std::vector<ItemId>& out) const {
    for (ItemId c : *siblings(id)) collect(c, out);
    if (id != kNone) out.push_back(id);
}

std::vector<TreeViewModel::ItemId> TreeViewModel::erase(ItemId id) {
    std::vector<ItemId> gone;
    if (id != kNone && !item(id)) return gone;
    // Gather the ids before anything is unlinked, as the walk needs the child lists intact.
    collect(id, gone);
    if (id == kNone) {
        top_.clear();
    } else {
        // Only the top of the erased subtree is unlinked by hand; the lists below it disappear
        // with their items.
        std::vector<ItemId>* list = siblings(item(id)->parent);
        list->erase(std::find(list->begin(), list->end(), id));
    }
    for (ItemId g : gone) {
        items_.erase(g);
        // Selection is cleared, not passed to a neighbour, so a caller that wants another item
        // selected must choose it.
        if (selection_ == g) selection_ = kNone;
    }
    return gone;
}

TreeViewModel::ItemId TreeViewModel::parent(ItemId id) const {
    const Item* i = item(id);
    return i ? i->parent : kNone;
}

TreeViewModel::ItemId TreeViewModel::child(ItemId id) const {
    const Item* i = item(id);
    return i && !i->children.empty() ? i->children.front() : kNone;
}

TreeViewModel::ItemId TreeViewModel::next(ItemId id) const {
    const Item* i = item(id);
    if (!i) return kNone;
    const std::vector<ItemId>& list = *siblings(i->parent);
    auto it = std::find(list.begin(), list.end(), id);
    return it + 1 < list.end() ? *(it + 1) : kNone;
}

TreeViewModel::ItemId TreeViewModel::previous(ItemId id) const {
    const Item* i = item(id);
    if (!i) return kNone;
    const std::vector<ItemId>& list = *siblings(i->parent);
    auto it = std::find(list.begin(), list.end(), id);
    return it > list.begin() ? *(it - 1) : kNone;
}

TreeViewModel::ItemId TreeViewModel::nextVisible(ItemId id) const {
    const Item* i = item(id);
    if (!i) return kNone;
    if ((i->state & kExpanded) && !i->children.empty()) return i->children.front();
    // Climbs until some ancestor has a next sibling. If A is expanded with children B and C, and D
    // follows A, then from C there is no sibling, so the step goes up to A and answers D.
    for (ItemId at = id; at != kNone; at = parent(at))
        if (ItemId n = next(at); n != kNone) return n;
    return kNone;
}

TreeViewModel::ItemId TreeViewModel::previousVisible(ItemId id) const {
    if (!item(id)) return kNone;
    ItemId p = previous(id);
    // A first child comes right below its parent; for the first top-level item this answers kNone.
    if (p == kNone) return parent(id);
    // The last visible item under the previous sibling.
    for (;;) {
        const Item* i = item(p);
        if (!(i->state & kExpanded) || i->children.empty()) return p;
        p = i->children.back();
    }
}

std::vector<TreeViewModel::ItemId> TreeViewModel::visibleItems() const {
    std::vector<ItemId> out;
    for (ItemId at = root(); at != kNone; at = nextVisible(at)) out.push_back(at);
    return out;
}

bool TreeViewModel::expandable(ItemId id) const {
    const Item* i = item(id);
    return i && (!i->children.empty() || i->childrenFlag != 0);
}

void TreeViewModel::setExpanded(ItemId id, bool expanded) {
    Item* i = item(id);
    if (!i) return;
    // Collapsing leaves kExpandedOnce set, so the mark outlives the expansion.
    if (expanded)
        i->state |= kExpanded | kExpandedOnce;
    else
        i->state &= ~kExpanded;
}

void TreeViewModel::select(ItemId id) {
    // The old bit is cleared first, so selecting the same item again ends with it set. An unknown
    // id leaves nothing selected.
    if (Item* old = item(selection_)) old->state &= ~kSelected;
    selection_ = item(id) ? id : kNone;
    if (Item* now = item(selection_)) now->state |= kSelected;
}

void TreeViewModel::setCheckBoxes(bool on) {
    if (on == checkBoxes_) return;
    checkBoxes_ = on;
    for (auto& [id, i] : items_) {
        // An item that already has a state image keeps it. Switching off erases the images, so
        // ticks do not come back when check boxes are switched on again.
        if (on && (i.state & kStateImageMask) == 0) i.state |= kUnchecked;
        if (!on) i.state &= ~kStateImageMask;
    }
}

} // namespace ce::ui
