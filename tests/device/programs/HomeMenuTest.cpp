/*
 * Feeds lists of file names to the menu model and checks which entries it makes, their order and
 * the selection. Loading replaces the entries but follows the selected program by name, and
 * movement reports whether the selection changed.
 */
#include "device/programs/home/HomeMenu.h"

#include <gtest/gtest.h>

namespace tapvane::home {
namespace {

std::vector<std::u16string> names(const HomeMenu& menu) {
    std::vector<std::u16string> result;
    for (const auto& e : menu.entries()) result.push_back(e.name);
    return result;
}

constexpr std::u16string_view kFolder = u"\\Windows\\Start Menu\\Programs";

TEST(HomeMenu, ListsShortcutsByNameWithoutRegardToCase) {
    HomeMenu menu;
    // The extension matches in either case, while other files and a bare ".lnk", which leaves no
    // name to show, are dropped.
    menu.load(kFolder, {u"notes.lnk", u"Tapvane Lite.LNK", u"readme.txt", u".lnk", u"Alarm.lnk"});
    EXPECT_EQ(names(menu), (std::vector<std::u16string>{u"Alarm", u"notes", u"Tapvane Lite"}));
    EXPECT_EQ(menu.entries()[2].shortcut, u"\\Windows\\Start Menu\\Programs\\Tapvane Lite.LNK");
    EXPECT_EQ(menu.selected(), 0);
}

TEST(HomeMenu, UpAndDownStopAtTheEnds) {
    HomeMenu menu;
    menu.load(kFolder, {u"A.lnk", u"B.lnk", u"C.lnk"});
    EXPECT_FALSE(menu.moveUp());
    EXPECT_TRUE(menu.moveDown());
    EXPECT_TRUE(menu.moveDown());
    EXPECT_FALSE(menu.moveDown());
    EXPECT_EQ(menu.selectedEntry()->name, u"C");
    EXPECT_TRUE(menu.moveUp());
    EXPECT_EQ(menu.selected(), 1);

    HomeMenu empty;
    empty.load(kFolder, {});
    // With no entries the selection is -1 and the selected entry is null, so callers must check
    // before using it.
    EXPECT_EQ(empty.selected(), -1);
    EXPECT_EQ(empty.selectedEntry(), nullptr);
    EXPECT_FALSE(empty.moveDown());
    EXPECT_FALSE(empty.moveUp());
}

TEST(HomeMenu, AReloadKeepsTheSelectedProgram) {
    HomeMenu menu;
    menu.load(kFolder, {u"A.lnk", u"B.lnk", u"C.lnk"});
    menu.moveDown();
    menu.load(kFolder, {u"C.lnk", u"B.lnk", u"0.lnk", u"A.lnk"});
    // B moved from index 1 to 2 among the sorted names "0, A, B, C", so keeping the index would
    // have selected A.
    EXPECT_EQ(menu.selectedEntry()->name, u"B");
    menu.load(kFolder, {u"A.lnk", u"C.lnk"});
    // B is gone, so the selection falls back to the first entry.
    EXPECT_EQ(menu.selected(), 0);
}

} // namespace
} // namespace tapvane::home
