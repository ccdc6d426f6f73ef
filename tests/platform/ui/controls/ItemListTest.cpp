/*
 * Checks the item store by itself, without a window: prefix and exact search, sorted and
 * positioned insertion, and how the selected index follows its item. Searches start after the
 * given index, so -1 covers the list from the top. Failed searches and a missing selection come
 * back as std::nullopt.
 */
#include "ui/controls/ItemList.h"

#include <gtest/gtest.h>

namespace {

using ce::ui::ItemList;

ItemList listOf(std::initializer_list<const char16_t*> texts) {
    ItemList l;
    for (auto t : texts) l.add(t, false);
    return l;
}

TEST(ItemList, PrefixSearchFromTheTopFindsTheFirstMatchIgnoringCase) {
    // The timeout combo holds 80 ... 580 and then the odd value 8 at the end.
    ItemList l = listOf({u"80", u"100", u"180", u"8"});
    // "80" already begins with "8", so the first match wins over the exact "8" at index 3.
    EXPECT_EQ(l.findPrefix(-1, u"8"), 0u);
    EXPECT_EQ(l.findPrefix(-1, u"18"), 2u);
    ItemList words = listOf({u"None", u"Option: 1", u"Capital: E"});
    EXPECT_EQ(words.findPrefix(-1, u"cap"), 2u);
    EXPECT_EQ(words.findPrefix(-1, u"x"), std::nullopt);
}

TEST(ItemList, SearchesAfterAStartIndexWrapAround) {
    ItemList l = listOf({u"ab", u"abc", u"b", u"abd"});
    EXPECT_EQ(l.findPrefix(0, u"ab"), 1u);
    // Starting after the last item, the search goes on at index 0.
    EXPECT_EQ(l.findPrefix(3, u"ab"), 0u);
    EXPECT_EQ(l.findExact(1, u"AB"), 0u);
}

TEST(ItemList, ExactSearchIgnoresCaseButNotLength) {
    ItemList l = listOf({u"\\My Documents\\", u"\\Windows\\"});
    EXPECT_EQ(l.findExact(-1, u"\\windows\\"), 1u);
    EXPECT_EQ(l.findExact(-1, u"\\Windows"), std::nullopt);
}

TEST(ItemList, SortedAddGoesAfterEqualTextsAndInsertKeepsTheSelectedItem) {
    ItemList l;
    l.add(u"b", true);
    l.add(u"a", true);
    // "B" equals "b" when case is ignored, so it goes behind it.
    l.add(u"B", true);
    ASSERT_EQ(l.count(), 3u);
    EXPECT_EQ(l.at(0)->text, u"a");
    EXPECT_EQ(l.at(1)->text, u"b");
    EXPECT_EQ(l.at(2)->text, u"B");

    l.select(1);
    // The selection belongs to the item, so inserting before it moves the index from 1 to 2.
    l.insert(0, u"first");
    EXPECT_EQ(l.selection(), 2u);
    l.erase(0);
    EXPECT_EQ(l.selection(), 1u);
    // Erasing the selected item itself leaves no selection; it does not pass to a neighbour.
    l.erase(1);
    EXPECT_EQ(l.selection(), std::nullopt);
    EXPECT_EQ(l.insert(9, u"past the end"), std::nullopt);
}

TEST(ItemList, SelectingOutOfRangeClearsTheSelection) {
    ItemList l = listOf({u"x"});
    EXPECT_TRUE(l.select(0));
    EXPECT_FALSE(l.select(5));
    EXPECT_EQ(l.selection(), std::nullopt);
    EXPECT_FALSE(l.select(-1));
}

} // namespace
