#pragma once

#include <ce/types.h>

#include <vector>

namespace ce::shell {

// A popup menu's rows, in pixels.
inline constexpr LONG MENU_ITEM_HEIGHT = 18;
inline constexpr LONG MENU_SEPARATOR_HEIGHT = 6;

// Where an open popup menu stands after a key.
enum class MenuOutcome { Open, Chosen, Dismissed };

struct MenuLevel {
    HMENU menu = nullptr;
    int highlight = -1; // -1: nothing highlighted (a menu without items)
};

// The items of a popup that carry a number: the first nine that are not separators, numbered 1 to 9 in
// their order. Answers the item's position for `number`, or -1.
int positionOfNumber(HMENU menu, int number);
// The number an item shows (1 to 9), or 0 for a separator or an item past the ninth.
int numberOfPosition(HMENU menu, int position);

// The keys of an open popup menu, apart from any window, as on a Smartphone: a popup, and every
// submenu, opens with its first item highlighted; Down and Up move (both wrap and skip separators); a
// digit 1 to 9 (or the number pad's) picks the item of that number as Action would; Right or Action on
// a submenu opens it; Action on a command chooses it unless it is grey; Left or Back closes a submenu,
// and Back on the top popup dismisses the menu.
class PopupMenuNavigator {
public:
    explicit PopupMenuNavigator(HMENU root);

    MenuOutcome press(UINT vk);
    UINT chosen() const { return chosen_; }
    const std::vector<MenuLevel>& levels() const { return levels_; }

private:
    void open(HMENU menu);
    void step(int direction);
    MenuOutcome activateHighlighted();
    bool openHighlightedSubmenu();

    std::vector<MenuLevel> levels_;
    UINT chosen_ = 0;
};

// The rectangle of a popup of `size` shown at `at` with the TPM_* alignment flags, kept on `screen`.
RECT placePopup(POINT at, UINT flags, SIZE size, const RECT& screen);
// The rectangle of a submenu of `size` opened from the row at `rowTop` of its parent at `parent`: right of
// the parent where it fits on `screen` within `margin`, else left of it, else on the side with more room,
// kept on the screen, so that it covers as little of its parent as it can.
RECT placeSubmenu(const RECT& parent, LONG rowTop, SIZE size, const RECT& screen, LONG margin);
// The size of a popup menu's window for its items.
SIZE popupMenuSize(HMENU menu);
// Each item's row within the popup's window, in window pixels, in the items' order: a separator's row too.
std::vector<RECT> popupMenuRows(HMENU menu);

} // namespace ce::shell
