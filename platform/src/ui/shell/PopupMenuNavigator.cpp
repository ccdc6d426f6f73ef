#include "ui/shell/PopupMenuNavigator.h"

#include "ui/shell/Menu.h"

#include <ce/keyboard.h>

#include <algorithm>

namespace ce::shell {
namespace {

constexpr LONG MENU_CHAR_WIDTH = 7;
constexpr LONG MENU_TEXT_MARGIN = 24; // room for the check mark and the submenu arrow
constexpr LONG MENU_MIN_WIDTH = 60;
constexpr LONG MENU_BORDER = 1;

} // namespace

MenuOutcome PopupMenuNavigator::press(UINT vk) {
    auto l = MenuTable::instance().lock();
    switch (vk) {
    case VK_DOWN: step(+1); break;
    case VK_UP: step(-1); break;
    case VK_RIGHT: openHighlightedSubmenu(); break;
    case VK_LEFT:
        if (levels_.size() > 1) levels_.pop_back();
        break;
    case VK_ESCAPE:
        if (levels_.size() == 1) return MenuOutcome::Dismissed;
        levels_.pop_back();
        break;
    case VK_RETURN: {
        const MenuLevel& level = levels_.back();
        Menu* menu = MenuTable::instance().find(level.menu);
        if (!menu || level.highlight < 0 || level.highlight >= static_cast<int>(menu->items.size())) break;
        const MenuItem& item = menu->items[static_cast<std::size_t>(level.highlight)];
        if (item.grayed) break;
        if (item.kind == MenuItemKind::Submenu) {
            openHighlightedSubmenu();
        } else if (item.kind == MenuItemKind::Command) {
            chosen_ = item.id;
            return MenuOutcome::Chosen;
        }
        break;
    }
    default: break;
    }
    return MenuOutcome::Open;
}

void PopupMenuNavigator::step(int direction) {
    MenuLevel& level = levels_.back();
    Menu* menu = MenuTable::instance().find(level.menu);
    if (!menu || menu->items.empty()) return;
    const int count = static_cast<int>(menu->items.size());
    int at = level.highlight;
    if (at < 0) at = direction > 0 ? -1 : count;
    for (int tries = 0; tries < count; ++tries) {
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
    levels_.push_back({item.submenu, -1});
    step(+1);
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
    left = std::clamp(left, screen.left, screen.right - width);
    top = std::clamp(top, screen.top, screen.bottom - height);
    return RECT{left, top, left + width, top + height};
}

SIZE popupMenuSize(HMENU menu) {
    auto l = MenuTable::instance().lock();
    Menu* m = MenuTable::instance().find(menu);
    LONG width = MENU_MIN_WIDTH, height = 2 * MENU_BORDER;
    if (!m) return SIZE{width, height};
    for (const MenuItem& item : m->items) {
        if (item.kind == MenuItemKind::Separator) {
            height += MENU_SEPARATOR_HEIGHT;
            continue;
        }
        height += MENU_ITEM_HEIGHT;
        width = std::max(width, static_cast<LONG>(item.text.size()) * MENU_CHAR_WIDTH + MENU_TEXT_MARGIN);
    }
    return SIZE{width + 2 * MENU_BORDER, height};
}

} // namespace ce::shell
