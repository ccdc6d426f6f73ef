/*
 * Exercises the tree's data alone, without a window or messages: items are inserted under a parent
 * id, linked as siblings, and then walked, expanded, selected or erased through those ids. Id 0
 * serves both as the parent of the top-level items and as the end of a sibling walk. Expansion
 * state decides which items the visible walk passes, and erasing has to keep selection and links
 * consistent.
 */
#include "ui/controls/TreeViewModel.h"

#include <gtest/gtest.h>

namespace {

using ce::ui::TreeViewModel;
using Id = TreeViewModel::ItemId;
using Place = TreeViewModel::Place;

TreeViewModel::Item named(const char16_t* text) {
    TreeViewModel::Item i;
    i.text = text;
    return i;
}

std::vector<std::u16string> childTexts(const TreeViewModel& t, Id parent) {
    std::vector<std::u16string> out;
    // The top level has no parent item to ask for a first child, so kNone starts at root()
    // instead.
    for (Id c = parent == TreeViewModel::kNone ? t.root() : t.child(parent); c; c = t.next(c))
        out.push_back(t.item(c)->text);
    return out;
}

TEST(TreeViewModel, SortedInsertionOrdersSiblingsByTextIgnoringCase) {
    TreeViewModel t;
    Id root = t.insert(0, Place::Last, 0, named(u"\\"));
    // "Apps" and "apps" compare equal when case is ignored; the one inserted later goes behind the
    // earlier one.
    for (auto text : {u"Windows", u"my documents", u"Program Files", u"Apps", u"apps"})
        t.insert(root, Place::Sort, 0, named(text));
    EXPECT_EQ(childTexts(t, root),
              (std::vector<std::u16string>{u"Apps", u"apps", u"my documents", u"Program Files", u"Windows"}));
}

TEST(TreeViewModel, FirstLastAndAfterPlaces) {
    TreeViewModel t;
    Id b = t.insert(0, Place::Last, 0, named(u"b"));
    t.insert(0, Place::First, 0, named(u"a"));
    t.insert(0, Place::After, b, named(u"c"));
    EXPECT_EQ(childTexts(t, 0), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    // An unknown sibling or parent makes the insertion fail with kNone rather than fall back to
    // some other place.
    EXPECT_EQ(t.insert(0, Place::After, 999, named(u"x")), TreeViewModel::kNone);
    EXPECT_EQ(t.insert(999, Place::Last, 0, named(u"x")), TreeViewModel::kNone);
}

TEST(TreeViewModel, EraseTakesTheSubtreeAndTheSelectionWithIt) {
    TreeViewModel t;
    Id a = t.insert(0, Place::Last, 0, named(u"a"));
    Id a1 = t.insert(a, Place::Last, 0, named(u"a1"));
    Id a2 = t.insert(a, Place::Last, 0, named(u"a2"));
    Id b = t.insert(0, Place::Last, 0, named(u"b"));
    t.select(a2);
    // Erased ids come back with children before their parent, so a caller can report or release
    // each item while working upwards.
    EXPECT_EQ(t.erase(a), (std::vector<Id>{a1, a2, a}));
    EXPECT_EQ(t.selection(), TreeViewModel::kNone);
    EXPECT_EQ(t.root(), b);
    EXPECT_EQ(t.item(a1), nullptr);
    // Handles are never reused.
    EXPECT_GT(t.insert(0, Place::Last, 0, named(u"c")), b);
}

TEST(TreeViewModel, VisibleWalkFollowsExpansion) {
    TreeViewModel t;
    Id a = t.insert(0, Place::Last, 0, named(u"a"));
    Id a1 = t.insert(a, Place::Last, 0, named(u"a1"));
    Id a11 = t.insert(a1, Place::Last, 0, named(u"a11"));
    Id b = t.insert(0, Place::Last, 0, named(u"b"));
    EXPECT_EQ(t.visibleItems(), (std::vector<Id>{a, b}));
    t.setExpanded(a, true);
    t.setExpanded(a1, true);
    EXPECT_EQ(t.visibleItems(), (std::vector<Id>{a, a1, a11, b}));
    // The item shown above b is the deepest last one of a's open subtree, not its sibling a.
    EXPECT_EQ(t.previousVisible(b), a11);
    EXPECT_EQ(t.nextVisible(a11), b);
    t.setExpanded(a, false);
    EXPECT_EQ(t.visibleItems(), (std::vector<Id>{a, b}));
    // Collapsing a hides its subtree but keeps the mark that it was once expanded; b, never
    // expanded, has none.
    EXPECT_TRUE(t.item(a)->state & TreeViewModel::kExpandedOnce);
    EXPECT_FALSE(t.item(b)->state & TreeViewModel::kExpandedOnce);
}

TEST(TreeViewModel, ChildrenFlagMakesAnEmptyItemExpandable) {
    TreeViewModel t;
    TreeViewModel::Item flagged = named(u"Other Programs");
    // The flag promises children that have not been inserted yet, which is enough to make the item
    // expandable. A real child does the same for an item without the flag.
    flagged.childrenFlag = 1;
    Id f = t.insert(0, Place::Last, 0, flagged);
    Id plain = t.insert(0, Place::Last, 0, named(u"plain"));
    EXPECT_TRUE(t.expandable(f));
    EXPECT_FALSE(t.expandable(plain));
    t.insert(plain, Place::Last, 0, named(u"child"));
    EXPECT_TRUE(t.expandable(plain));
}

} // namespace
