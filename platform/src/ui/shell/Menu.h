#pragma once

#include <ce/menus.h>
#include <ce/resources.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ce::shell {

enum class MenuItemKind { Command, Separator, Submenu };

struct MenuItem {
    MenuItemKind kind = MenuItemKind::Command;
    UINT id = 0;
    std::u16string text;
    bool grayed = false;
    bool checked = false;
    bool radio = false; // checked as one of a group (CheckMenuRadioItem)
    HMENU submenu = nullptr;
    DWORD data = 0;

    // A separator can never be highlighted or chosen.
    bool selectable() const { return kind != MenuItemKind::Separator; }
};

struct Menu {
    bool popup = true; // CreatePopupMenu; false for CreateMenu and loaded menu resources
    std::vector<MenuItem> items;
};

// Where an item was found: the menu that holds it and its position there.
struct MenuItemRef {
    Menu* menu = nullptr;
    HMENU handle = nullptr;
    std::size_t position = 0;
    MenuItem& item() const { return menu->items[position]; }
};

// Every menu of the device, by handle. Handles are small numbers from a range of their own, handed out
// in order. All access goes through `lock()`: menus are shared by every device thread.
class MenuTable {
public:
    static MenuTable& instance();

    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(mutex_); }

    HMENU create(bool popup);
    // Builds a menu and all its submenus from a resource.
    HMENU createFrom(const MenuTemplate& menuTemplate, bool popup);
    // Destroys the menu and its submenus; false when the handle names no menu.
    bool destroy(HMENU menu);
    Menu* find(HMENU menu);

    // MF_BYPOSITION: the item at that position of `menu`. MF_BYCOMMAND: the first item with that command,
    // searched depth-first through the submenus as well.
    std::optional<MenuItemRef> locate(HMENU menu, UINT item, UINT flags);

    // Inserts before `position` (by position or command); a position past the end appends.
    bool insert(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
    bool remove(HMENU menu, UINT position, UINT flags, bool destroySubmenu);
    bool checkRadio(HMENU menu, UINT first, UINT last, UINT check, UINT flags);

    nlohmann::json describe(HMENU menu);
    // Drops every menu (device shutdown).
    void clear();

private:
    mutable std::recursive_mutex mutex_;
    std::map<std::uintptr_t, std::unique_ptr<Menu>> menus_;
    std::uintptr_t next_ = FIRST_MENU_HANDLE;
    static constexpr std::uintptr_t FIRST_MENU_HANDLE = 0x2000;
};

} // namespace ce::shell
