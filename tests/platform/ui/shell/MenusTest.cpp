/*
 * Checks the menu calls against menus loaded from the test resources and menus built by hand. The
 * tests read results back through the same API, mostly as item texts by position, and use the
 * previous state that calls such as CheckMenuItem return as a way to look at an item. A submenu
 * belongs to the menu it is attached to, so destroying the parent is enough to clean up, and a
 * submenu handle that reports a count of -1 is one whose menu is gone.
 */
#include "TestResources.h"

#include "ui/shell/Menu.h"
#include "ui/shell/ResourceTable.h"

#include <ce/errors.h>
#include <ce/menus.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The result of GetMenuStringW is not looked at: a separator and an item that is not found both
// come back as empty text. The flags decide whether item is a position or a command id.
std::u16string itemText(HMENU menu, UINT item, UINT flags) {
    WCHAR buffer[64];
    GetMenuStringW(menu, item, buffer, 64, flags);
    return buffer;
}

// Goes by position because separators have no command of their own to be found by; each of them
// adds an empty string, so the indexes in the result are menu positions.
std::vector<std::u16string> texts(HMENU menu) {
    std::vector<std::u16string> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) out.push_back(itemText(menu, static_cast<UINT>(i), MF_BYPOSITION));
    return out;
}

using MenusTest = ::testing::Test;

TEST_F(MenusTest, LoadedMenuKeepsItsPopupsAndTheirOrder) {
    HMENU menu = LoadMenuW(shelltest::instance(), MAKEINTRESOURCEW(shelltest::MENU_MAIN));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(texts(popup), (std::vector<std::u16string>{u"Help", u"", u"Keymap Files", u"Edit Key-Mapping...",
                                                          u"", u"Exit", u"Close"}));
    // Positions count separators: Help is 0, the separator 1, Keymap Files 2.
    HMENU keymap = GetSubMenu(popup, 2);
    ASSERT_NE(keymap, nullptr);
    EXPECT_EQ(itemText(keymap, shelltest::CMD_NONE, MF_BYCOMMAND), u"None");
    // By command the search reaches into submenus.
    EXPECT_EQ(itemText(menu, shelltest::CMD_NONE, MF_BYCOMMAND), u"None");
    // EnableMenuItem returns the state from before the call, so MF_GRAYED means that Exit was
    // loaded grey, although this very call enables it.
    EXPECT_EQ(EnableMenuItem(popup, shelltest::CMD_EXIT, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(keymap), -1) << "destroying a menu destroys its submenus";
    EXPECT_EQ(LoadMenuW(shelltest::instance(), MAKEINTRESOURCEW(77)), nullptr);
}

TEST_F(MenusTest, RebuildingASubmenuByPosition) {
    HMENU menu = LoadMenuW(shelltest::instance(), MAKEINTRESOURCEW(shelltest::MENU_MAIN));
    HMENU keymap = GetSubMenu(GetSubMenu(menu, 0), 2);
    // Deleting position 0 moves the remaining items up, so the same position is used until the
    // menu is empty and DeleteMenu fails, which ends the loop.
    while (DeleteMenu(keymap, 0, MF_BYPOSITION)) {
    }
    EXPECT_EQ(GetMenuItemCount(keymap), 0);
    for (UINT id = 20000; id < 20003; ++id) {
        // The last digit is the offset from 20000: id 20001 becomes "layout1.lay".
        std::u16string name = u"layout" + std::u16string(1, static_cast<char16_t>(u'0' + (id - 20000))) + u".lay";
        ASSERT_TRUE(AppendMenuW(keymap, MF_STRING, id, name.c_str()));
    }
    EXPECT_TRUE(CheckMenuRadioItem(keymap, 20000, 20002, 20001, MF_BYCOMMAND));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_TYPE | MIIM_ID;
    WCHAR text[32];
    info.dwTypeData = text;
    // On the way in cch is the room in the buffer; on return it is the text length without the
    // NUL, here 6 + 1 + 4 = 11.
    info.cch = 32;
    ASSERT_TRUE(GetMenuItemInfoW(keymap, 1, TRUE, &info));
    EXPECT_EQ(info.wID, 20001u);
    EXPECT_EQ(std::u16string(text), u"layout1.lay");
    EXPECT_EQ(info.cch, 11u);
    EXPECT_TRUE(info.fState & MFS_CHECKED);
    EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
    // The returned state is the old one, which shows that the radio mark went to 20001 alone.
    EXPECT_EQ(CheckMenuItem(keymap, 20000, MF_BYCOMMAND), MF_UNCHECKED);
    DestroyMenu(menu);
}

TEST_F(MenusTest, RadioCheckMovesWithinItsRangeOnly) {
    HMENU popup = CreatePopupMenu();
    for (UINT id : {40018u, 40019u, 40020u, 40021u}) AppendMenuW(popup, MF_STRING, id, u"mode");
    // Checked beforehand and just past the radio range 40018 to 40020, so a radio call that clears
    // too much would show up here.
    CheckMenuItem(popup, 40021, MF_CHECKED);
    ASSERT_TRUE(CheckMenuRadioItem(popup, 40018, 40020, 40019, MF_BYCOMMAND));
    ASSERT_TRUE(CheckMenuRadioItem(popup, 40018, 40020, 40020, MF_BYCOMMAND));
    std::vector<DWORD> states;
    // Reading the state needs a call that also sets it: CheckMenuItem reports the old state and
    // leaves each item checked, so this loop can run only once for a meaningful result.
    for (UINT id : {40018u, 40019u, 40020u, 40021u}) states.push_back(CheckMenuItem(popup, id, MF_BYCOMMAND | MF_CHECKED));
    EXPECT_EQ(states, (std::vector<DWORD>{MF_UNCHECKED, MF_UNCHECKED, MF_CHECKED, MF_CHECKED}));
    EXPECT_FALSE(CheckMenuRadioItem(popup, 40018, 40019, 40021, MF_BYCOMMAND)) << "checked item outside the range";
    EXPECT_FALSE(CheckMenuRadioItem(popup, 40018, 40099, 40019, MF_BYCOMMAND));
    DestroyMenu(popup);
}

TEST_F(MenusTest, InsertDeleteAndRemove) {
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 7, u"inner");
    AppendMenuW(popup, MF_STRING, 1, u"one");
    AppendMenuW(popup, MF_STRING, 3, u"three");
    // By command, the new item goes in front of the item with id 3.
    EXPECT_TRUE(InsertMenuW(popup, 3, MF_BYCOMMAND | MF_STRING, 2, u"two"));
    EXPECT_TRUE(InsertMenuW(popup, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    // A position past the end appends, whereas an unknown command id, as with 55 below, is an
    // error.
    EXPECT_TRUE(InsertMenuW(popup, 99, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"sub"));
    EXPECT_EQ(texts(popup), (std::vector<std::u16string>{u"", u"one", u"two", u"three", u"sub"}));
    EXPECT_FALSE(InsertMenuW(popup, 55, MF_BYCOMMAND, 5, u"x"));
    EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);

    EXPECT_TRUE(RemoveMenu(popup, 4, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(sub), 1) << "RemoveMenu leaves the submenu to the caller";
    // The submenu that was just detached is still alive and can be attached again, which sets up
    // the contrast with DeleteMenu.
    EXPECT_TRUE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"sub"));
    EXPECT_TRUE(DeleteMenu(popup, 4, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(sub), -1) << "DeleteMenu destroys the submenu";
    EXPECT_TRUE(DeleteMenu(popup, 2, MF_BYCOMMAND));
    EXPECT_EQ(texts(popup), (std::vector<std::u16string>{u"", u"one", u"three"}));
    EXPECT_FALSE(DeleteMenu(popup, 9, MF_BYPOSITION));
    DestroyMenu(popup);
}

TEST_F(MenusTest, BadHandlesAndItemsFailCleanly) {
    auto* bogus = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(0x55));
    SetLastError(0);
    EXPECT_EQ(GetMenuItemCount(bogus), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    EXPECT_FALSE(AppendMenuW(bogus, MF_STRING, 1, u"x"));
    EXPECT_FALSE(DestroyMenu(bogus));
    HMENU popup = CreatePopupMenu();
    EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(bogus), u"x"));
    // A menu inside itself would be a cycle, and both the search by command and DestroyMenu go
    // down through submenus.
    EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"self"));
    EXPECT_EQ(EnableMenuItem(popup, 5, MF_BYCOMMAND | MF_GRAYED), static_cast<DWORD>(-1));
    EXPECT_EQ(GetSubMenu(popup, 0), nullptr);
    // Filled beforehand so that the empty text below proves that the failing call wrote to the
    // buffer.
    WCHAR buffer[4] = u"abc";
    EXPECT_EQ(GetMenuStringW(popup, 0, buffer, 4, MF_BYPOSITION), 0);
    EXPECT_EQ(buffer[0], 0);
    DestroyMenu(popup);
}

} // namespace
