#pragma once

#include <ce/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ce::ui {

// The items of a tree view without a window. Items are named by small numbers that stay valid until the
// item is deleted and are never reused by the same tree; 0 names no item (and, as a parent, the top level).
class TreeViewModel {
public:
    using ItemId = std::uint32_t;
    static constexpr ItemId kNone = 0;

    static constexpr UINT kSelected = 0x0002;
    static constexpr UINT kExpanded = 0x0020;
    static constexpr UINT kExpandedOnce = 0x0040;
    static constexpr UINT kStateImageMask = 0xF000;
    static constexpr UINT kUnchecked = 0x1000;
    static constexpr UINT kChecked = 0x2000;

    struct Item {
        ItemId parent = kNone;
        std::vector<ItemId> children;
        std::u16string text;
        int image = 0;
        int selectedImage = 0;
        int childrenFlag = 0; // TVIF_CHILDREN: 1 shows an expand button before any child is inserted
        LPARAM data = 0;
        UINT state = 0;
    };
    enum class Place { First, Last, Sort, After };

    // Inserts under `parent` (kNone: the top level) first, last, in text order ignoring case (after items
    // of equal text), or after the sibling `after`. Answers the new item, or kNone when `parent` or
    // `after` names no item (or `after` is not a child of `parent`).
    ItemId insert(ItemId parent, Place place, ItemId after, Item fields);
    // Deletes the item and everything under it; answers the deleted items, children before parents.
    std::vector<ItemId> erase(ItemId id);
    std::vector<ItemId> clear() { return erase(kNone); }

    const Item* item(ItemId id) const;
    Item* item(ItemId id);
    std::size_t count() const { return items_.size(); }
    const std::vector<ItemId>& topLevel() const { return top_; }

    ItemId root() const { return top_.empty() ? kNone : top_.front(); }
    ItemId parent(ItemId id) const;
    ItemId child(ItemId id) const;
    ItemId next(ItemId id) const;
    ItemId previous(ItemId id) const;
    // Walks the items a user sees: those whose ancestors are all expanded, top to bottom.
    ItemId nextVisible(ItemId id) const;
    ItemId previousVisible(ItemId id) const;
    std::vector<ItemId> visibleItems() const;

    // Whether the item shows an expand button: it has children or its children flag says it will have.
    bool expandable(ItemId id) const;
    // Expanding marks the item TVIS_EXPANDEDONCE as well.
    void setExpanded(ItemId id, bool expanded);

    ItemId selection() const { return selection_; }
    // Moves TVIS_SELECTED to the item (kNone clears it).
    void select(ItemId id);

    void setCheckBoxes(bool on);
    bool checkBoxes() const { return checkBoxes_; }

private:
    const std::vector<ItemId>* siblings(ItemId parent) const;
    std::vector<ItemId>* siblings(ItemId parent);
    void collect(ItemId id, std::vector<ItemId>& out) const;

    std::map<ItemId, Item> items_;
    std::vector<ItemId> top_;
    ItemId nextId_ = 1;
    ItemId selection_ = kNone;
    bool checkBoxes_ = false;
};

} // namespace ce::ui
