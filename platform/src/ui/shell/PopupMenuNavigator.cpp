/*
 * Keeps an open popup menu as a stack of levels, the root first, and works out the sizes and
 * places of its windows without touching a window itself. A key acts on the last level: it moves
 * the highlight, pushes or pops a submenu, or ends in a choice or a dismissal. The modal loop in
 * trackPopupMenu calls press, and syncWindows then matches its windows to levels(). Menus are
 * looked up by handle in MenuTable under its lock. Locked functions call one another here, so a
 * thread must be able to take that lock again while holding it.
 */
#include "ui/shell/PopupMenuNavigator.h"

#include "ui/gdi/SystemFont.h"
#include "ui/shell/Menu.h"

#include <ce/keyboard.h>

#include <algorithm>

namespace ce::shell {
namespace {

// Room for the item's number, its check mark and its submenu arrow beside the text.
constexpr LONG MENU_TEXT_MARGIN = 38;
constexpr LONG MENU_MIN_WIDTH = 60;
constexpr LONG MENU_BORDER = 1;
constexpr int FIRST_ITEM_NUMBER = 1;
constexpr int LAST_ITEM_NUMBER = 9;
constexpr UINT VK_DIGIT_0 = 0x30;
constexpr UINT VK_DIGIT_1 = 0x31;
constexpr UINT VK_DIGIT_9 = 0x39;
constexpr UINT VK_NUMPAD_0 = 0x60;
constexpr UINT VK_NUMPAD_1 = 0x61;
constexpr UINT VK_NUMPAD_9 = 0x69;

LONG rowHeight(const MenuItem& item) {
    return item.kind == MenuItemKind::Separator ? MENU_SEPARATOR_HEIGHT : MENU_ITEM_HEIGHT;
}

} // namespace

// Counts selectable rows only: in a menu of item, separator, item, number 2 gives position 2.
int positionOfNumber(HMENU menu, int number) {
    auto l = MenuTable::instance().lock();
    Menu* m = MenuTable::instance().find(menu);
    if (!m || number < FIRST_ITEM_NUMBER || number > LAST_ITEM_NUMBER) return -1;
    int seen = 0;
    for (std::size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].selectable() && ++seen == number) return static_cast<int>(i);
    return -1;
}

// The inverse of positionOfNumber, so both must count the same rows or the digit shown would pick
// another item.
int numberOfPosition(HMENU menu, int position) {
    auto l = MenuTable::instance().lock();
    Menu* m = MenuTable::instance().find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return 0;
    if (!m->items[static_cast<std::size_t>(position)].selectable()) return 0;
    int number = 0;
    for (int i = 0; i <= position; ++i) number += m->items[static_cast<std::size_t>(i)].selectable() ? 1 : 0;
    return number <= LAST_ITEM_NUMBER ? number : 0;
}

// The root gets a level even when its handle is unknown, so levels_.back() is valid from here on.
PopupMenuNavigator::PopupMenuNavigator(HMENU root) {
    auto l = MenuTable::instance().lock();
    open(root);
}

MenuOutcome PopupMenuNavigator::press(UINT vk) {
    auto l = MenuTable::instance().lock();
    // The digit keys and the number pad's alike.
    const UINT digitBase = vk >= VK_NUMPAD_0 ? VK_NUMPAD_0 : VK_DIGIT_0;
    if ((vk >= VK_DIGIT_1 && vk <= VK_DIGIT_9) || (vk >= VK_NUMPAD_1 && vk <= VK_NUMPAD_9)) {
        const int position = positionOfNumber(levels_.back().menu, static_cast<int>(vk - digitBase));
        if (position < 0) return MenuOutcome::Open;
        // The highlight moves first because activateHighlighted reads it, and syncWindows places a
        // submenu beside that row.
        levels_.back().highlight = position;
        return activateHighlighted();
    }
    switch (vk) {
    case VK_DOWN: step(+1); break;
    case VK_UP: step(-1); break;
    case VK_RIGHT: openHighlightedSubmenu(); break;
    case VK_LEFT:
        // The root level stays, which keeps levels_ from becoming empty.
        if (levels_.size() > 1) levels_.pop_back();
        break;
    case VK_ESCAPE:
        if (levels_.size() == 1) return MenuOutcome::Dismissed;
        levels_.pop_back();
        break;
    case VK_RETURN: return activateHighlighted();
    default: break;
    }
    return MenuOutcome::Open;
}

// Relies on the caller's lock. Opening a submenu still answers Open; the caller sees the change as
// one more entry in levels().
MenuOutcome PopupMenuNavigator::activateHighlighted() {
    const MenuLevel& level = levels_.back();
    Menu* menu = MenuTable::instance().find(level.menu);
    if (!menu || level.highlight < 0 || level.highlight >= static_cast<int>(menu->items.size()))
        return MenuOutcome::Open;
    const MenuItem& item = menu->items[static_cast<std::size_t>(level.highlight)];
    if (item.grayed) return MenuOutcome::Open;
    if (item.kind == MenuItemKind::Submenu) {
        openHighlightedSubmenu();
    } else if (item.kind == MenuItemKind::Command) {
        chosen_ = item.id;
        return MenuOutcome::Chosen;
    }
    return MenuOutcome::Open;
}

void PopupMenuNavigator::open(HMENU menu) {
    levels_.push_back({menu, -1});
    // From -1 this lands on the first selectable row, or leaves -1 if there is none.
    step(+1);
}

void PopupMenuNavigator::step(int direction) {
    MenuLevel& level = levels_.back();
    Menu* menu = MenuTable::instance().find(level.menu);
    if (!menu || menu->items.empty()) return;
    const int count = static_cast<int>(menu->items.size());
    int at = level.highlight;
    // With no highlight, Down starts before the first row and Up after the last.
    if (at < 0) at = direction > 0 ? -1 : count;
    for (int tries = 0; tries < count; ++tries) {
        // C++ remainders keep the sign, hence the added count: Up from row 0 of 5 gives -1, then
        // 4.
        at = ((at + direction) % count + count) % count;
        if (menu->items[static_cast<std::size_t>(at)].selectable()) {
            level.highlight = at;
            return;
        }
    }
}

bool PopupMenuNavigator::openHighlightedSubmenu() {
    const MenuLevel& level = levels_.back();
    Menu* menu = MenuTable::instance().find(level.menu);
    if (!menu || level.highlight < 0 || level.highlight >= static_cast<int>(menu->items.size())) return false;
    const MenuItem& item = menu->items[static_cast<std::size_t>(level.highlight)];
    if (item.kind != MenuItemKind::Submenu || item.grayed || !MenuTable::instance().find(item.submenu))
        return false;
    // The push may move the vector's storage, so `level` must not be used after this call.
    open(item.submenu);
    return true;
}

RECT placePopup(POINT at, UINT flags, SIZE size, const RECT& screen) {
    LONG left = at.x;
    if (flags & TPM_RIGHTALIGN)
        left = at.x - size.cx;
    else if (flags & TPM_CENTERALIGN)
        left = at.x - size.cx / 2;
    LONG top = at.y;
    if (flags & TPM_BOTTOMALIGN)
        top = at.y - size.cy;
    else if (flags & TPM_VCENTERALIGN)
        top = at.y - size.cy / 2;
    // A popup that would leave the screen is pushed back onto it, keeping its size where it fits.
    const LONG width = std::min(size.cx, screen.right - screen.left);
    const LONG height = std::min(size.cy, screen.bottom - screen.top);
    // Width and height were capped above so that neither upper bound falls below its lower one,
    // which std::clamp requires. On a screen from 0 to 240, a popup 100 wide at 200 moves to 140.
    left = std::clamp(left, screen.left, screen.right - width);
    top = std::clamp(top, screen.top, screen.bottom - height);
    return RECT{left, top, left + width, top + height};
}

RECT placeSubmenu(const RECT& parent, LONG rowTop, SIZE size, const RECT& screen, LONG margin) {
    const RECT room{screen.left + margin, screen.top, screen.right - margin, screen.bottom};
    const LONG roomRight = room.right - parent.right, roomLeft = parent.left - room.left;
    // With room from 0 to 240 and a parent from 100 to 200, a width of 90 exceeds the 40 on the
    // right and opens left, from 10 to 100. A width of 110 fits neither side, goes left and is
    // pushed to 0, covering 10 pixels of the parent.
    const bool right = size.cx <= roomRight || (size.cx > roomLeft && roomRight >= roomLeft);
    const POINT at{right ? parent.right : parent.left, rowTop};
    return placePopup(at, (right ? TPM_LEFTALIGN : TPM_RIGHTALIGN) | TPM_TOPALIGN, size, room);
}

// A 50-pixel text and a separator give 50 + 38 + 2 = 90 wide and 2 + 18 + 6 = 26 high.
SIZE popupMenuSize(HMENU menu) {
    auto l = MenuTable::instance().lock();
    Menu* m = MenuTable::instance().find(menu);
    LONG width = MENU_MIN_WIDTH, height = 2 * MENU_BORDER;
    if (!m) return SIZE{width, height};
    for (const MenuItem& item : m->items) {
        height += rowHeight(item);
        if (item.kind != MenuItemKind::Separator)
            width = std::max(width, ce::ui::textWidth(item.text) + MENU_TEXT_MARGIN);
    }
    return SIZE{width + 2 * MENU_BORDER, height};
}

std::vector<RECT> popupMenuRows(HMENU menu) {
    auto l = MenuTable::instance().lock();
    std::vector<RECT> rows;
    Menu* m = MenuTable::instance().find(menu);
    if (!m) return rows;
    const LONG right = popupMenuSize(menu).cx - MENU_BORDER;
    LONG top = MENU_BORDER;
    for (const MenuItem& item : m->items) {
        // Separators get a row too, so that an item's position indexes its rectangle.
        rows.push_back(RECT{MENU_BORDER, top, right, top + rowHeight(item)});
        top += rowHeight(item);
    }
    return rows;
}

} // namespace ce::shell
