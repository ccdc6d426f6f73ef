// The names "Save As..." gives, and the "Keymap Files" submenu made from the layout folder's files.
#include "config/editor/LayoutFileNames.h"

#include <gtest/gtest.h>

namespace tapvane::editor {
namespace {

// Only an ending ".lay" counts, in upper or lower case, so "a.lay.bak" still gets one. Everything
// else is kept as typed, spaces and a final dot included. An empty name stays empty and does not
// become ".lay".
TEST(SaveAsFileName, AppendsTheExtensionUnlessItIsAlreadyThere) {
    const struct {
        std::u16string_view typed, name;
    } cases[] = {
        {u"mymap", u"mymap.lay"},         {u"mymap.lay", u"mymap.lay"},   {u"MYMAP.LAY", u"MYMAP.LAY"},
        {u"mymap.txt", u"mymap.txt.lay"}, {u"mymap.", u"mymap..lay"},     {u"lay", u"lay.lay"},
        {u".lay", u".lay"},               {u"a.lay.bak", u"a.lay.bak.lay"}, {u" my map ", u" my map .lay"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saveAsFileName(c.typed), c.name);
}

// An item's id is 20000 plus its place in the list, so "B.LAY" at index 1 gets 20001, and that id
// is also what `checked` holds.
TEST(KeymapMenu, ListsTheFilesInFolderOrderAndChecksTheCurrentOneInAnyCase) {
    const KeymapMenu menu = keymapMenu({u"a.lay", u"B.LAY"}, u"b.lay");
    const std::vector<KeymapMenuItem> expected{{20000, u"a.lay"}, {20001, u"B.LAY"}};
    EXPECT_EQ(menu.items, expected);
    EXPECT_EQ(menu.checked, 20001u);
}

TEST(KeymapMenu, ChecksNothingWhenTheCurrentFileIsGone) {
    EXPECT_EQ(keymapMenu({u"a.lay", u"B.LAY"}, u"gone.lay").checked, std::nullopt);
    EXPECT_EQ(keymapMenu({u"a.lay"}, u"").checked, std::nullopt);
}

TEST(KeymapMenu, ListsAtMostFiftyOneFiles) {
    std::vector<std::u16string> files;
    for (int i = 0; i < 60; ++i)
        files.push_back(u"f" + std::u16string(1, static_cast<char16_t>(u'0' + i / 10)) +
                        std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u".lay");
    // Index 55 exists in the folder but not in the menu, which ends at index 50 with id 20050, so
    // there is no item to check.
    const KeymapMenu menu = keymapMenu(files, files[55]);
    ASSERT_EQ(menu.items.size(), 51u);
    EXPECT_EQ(menu.items.front(), (KeymapMenuItem{20000, files[0]}));
    EXPECT_EQ(menu.items.back(), (KeymapMenuItem{20050, files[50]}));
    EXPECT_EQ(menu.checked, std::nullopt) << "the current file is beyond the listed ones";
}

// The placeholder's id 40042 lies outside the range used for files, 20000 to 20050, so it cannot
// be taken for a layout file.
TEST(KeymapMenu, WithoutFilesHoldsOnlyNone) {
    const KeymapMenu menu = keymapMenu({}, u"a.lay");
    const std::vector<KeymapMenuItem> expected{{40042, u"None"}};
    EXPECT_EQ(menu.items, expected);
    EXPECT_EQ(menu.checked, std::nullopt);
}

} // namespace
} // namespace tapvane::editor
