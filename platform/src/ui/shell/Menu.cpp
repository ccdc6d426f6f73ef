/*
 * Keeps menus in one table that maps handles to owned item lists. A submenu is a table entry of
 * its own and its parent item holds only the handle, so building, searching, destroying and
 * describing recurse through handles. Methods lock the table themselves, and the mutex is
 * recursive because they call one another. Code that keeps a pointer from `find` or `locate` must
 * hold `lock()` for as long as it uses it.
 */
#include "ui/shell/Menu.h"

#include "ui/controls/Utf8.h"

namespace ce::shell {

MenuTable& MenuTable::instance() {
    static MenuTable table;
    return table;
}

// The counter only grows, even across `clear`, so the handle of a destroyed menu is not handed out
// again.
HMENU MenuTable::create(bool popup) {
    auto l = lock();
    auto handle = next_++;
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    menus_.emplace(handle, std::move(menu));
    return reinterpret_cast<HMENU>(handle);
}

// The parent takes its handle before its submenus: in a fresh table the parent is 0x2000 and its
// first submenu 0x2001.
HMENU MenuTable::createFrom(const MenuTemplate& menuTemplate, bool popup) {
    auto l = lock();
    HMENU handle = create(popup);
    for (const MenuItemTemplate& t : menuTemplate.items) {
        MenuItem item;
        item.text = std::u16string(t.text);
        item.grayed = (t.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        item.checked = (t.flags & MF_CHECKED) != 0;
        // The separator flag wins over a popup or command, and such an item keeps id 0.
        if (t.flags & MF_SEPARATOR) {
            item.kind = MenuItemKind::Separator;
        } else if (t.popup) {
            item.kind = MenuItemKind::Submenu;
            item.submenu = createFrom(*t.popup, true);
        } else {
            item.id = t.id;
        }
        find(handle)->items.push_back(std::move(item));
    }
    return handle;
}

bool MenuTable::destroy(HMENU menu) {
    auto l = lock();
    auto it = menus_.find(reinterpret_cast<std::uintptr_t>(menu));
    if (it == menus_.end()) return false;
    // Taken out of the table before the submenus are visited, so a chain of submenus leading back
    // here finds no entry and stops.
    std::unique_ptr<Menu> owned = std::move(it->second);
    menus_.erase(it);
    for (const MenuItem& item : owned->items)
        if (item.submenu) destroy(item.submenu);
    return true;
}

Menu* MenuTable::find(HMENU menu) {
    auto l = lock();
    auto it = menus_.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == menus_.end() ? nullptr : it->second.get();
}

std::optional<MenuItemRef> MenuTable::locate(HMENU menu, UINT item, UINT flags) {
    auto l = lock();
    Menu* m = find(menu);
    if (!m) return std::nullopt;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return std::nullopt;
        return MenuItemRef{m, menu, item};
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& candidate = m->items[i];
        // Only commands match, so the default id 0 of separators and submenus is not found by a
        // search for 0.
        if (candidate.kind == MenuItemKind::Command && candidate.id == item) return MenuItemRef{m, menu, i};
        // A submenu is searched where it stands, so a match inside it wins over the same command
        // later in this menu.
        if (candidate.submenu)
            if (auto inner = locate(candidate.submenu, item, flags)) return inner;
    }
    return std::nullopt;
}

bool MenuTable::insert(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    auto l = lock();
    Menu* m = find(menu);
    if (!m) return false;
    MenuItem item;
    item.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    item.checked = (flags & MF_CHECKED) != 0;
    if (flags & MF_SEPARATOR) {
        item.kind = MenuItemKind::Separator;
    } else {
        if (text) item.text = text;
        if (flags & MF_POPUP) {
            auto* sub = reinterpret_cast<HMENU>(idOrPopup);
            // Failures return before anything is inserted, leaving the menu as it was. The popup
            // must already be in the table and must not be the menu itself.
            if (!find(sub) || sub == menu) return false;
            item.kind = MenuItemKind::Submenu;
            item.submenu = sub;
        } else {
            item.id = static_cast<UINT>(idOrPopup);
        }
    }
    Menu* target = m;
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        // Position 9 in a menu of three items becomes 3, the end.
        at = std::min<std::size_t>(position, m->items.size());
    } else if (position != static_cast<UINT>(-1)) {
        // The command may be found in a submenu, and the new item then goes into that submenu. A
        // position of -1 skips the search and appends to `menu`.
        auto ref = locate(menu, position, MF_BYCOMMAND);
        if (!ref) return false;
        target = ref->menu;
        at = ref->position;
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return true;
}

bool MenuTable::remove(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
    auto l = lock();
    auto ref = locate(menu, position, flags);
    if (!ref) return false;
    // Read before the erase, after which the reference would point at the following item or past
    // the end. Without `destroySubmenu` the submenu stays in the table under its handle.
    HMENU sub = ref->item().submenu;
    ref->menu->items.erase(ref->menu->items.begin() + static_cast<std::ptrdiff_t>(ref->position));
    if (destroySubmenu && sub) destroy(sub);
    return true;
}

bool MenuTable::checkRadio(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    auto l = lock();
    std::size_t from = first, to = last, chosen = check;
    Menu* m = find(menu);
    if (!m) return false;
    if (!(flags & MF_BYPOSITION)) {
        // By command the three items must stand in one menu; the range is the positions between them.
        auto a = locate(menu, first, MF_BYCOMMAND);
        auto b = locate(menu, last, MF_BYCOMMAND);
        auto c = locate(menu, check, MF_BYCOMMAND);
        if (!a || !b || !c || a->menu != b->menu || a->menu != c->menu) return false;
        m = a->menu;
        from = a->position;
        to = b->position;
        chosen = c->position;
    }
    // Both ends are included. With first 2, last 4 and check 3, item 3 is marked while 2 and 4 are
    // cleared.
    if (from > to || to >= m->items.size() || chosen < from || chosen > to) return false;
    for (std::size_t i = from; i <= to; ++i) {
        MenuItem& item = m->items[i];
        if (item.kind != MenuItemKind::Command) continue;
        item.checked = i == chosen;
        item.radio = i == chosen;
    }
    return true;
}

// An unknown handle gives an empty array, just as an empty menu does.
nlohmann::json MenuTable::describe(HMENU menu) {
    auto l = lock();
    nlohmann::json items = nlohmann::json::array();
    Menu* m = find(menu);
    if (!m) return items;
    for (const MenuItem& item : m->items) {
        nlohmann::json entry;
        if (item.kind == MenuItemKind::Separator) {
            entry["separator"] = true;
        } else {
            entry["text"] = ui::toUtf8(item.text);
            entry["id"] = item.id;
            entry["grayed"] = item.grayed;
            entry["checked"] = item.checked;
            entry["radio"] = item.radio;
            if (item.submenu) entry["submenu"] = describe(item.submenu);
        }
        items.push_back(std::move(entry));
    }
    return items;
}

void MenuTable::clear() {
    auto l = lock();
    menus_.clear();
}

} // namespace ce::shell
