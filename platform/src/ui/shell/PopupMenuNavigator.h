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
    int highlight = -1; // -1: nothing highlighted
};

// The keys of an open popup menu, apart from any window: a popup opens with nothing highlighted; Down
// highlights the first item and moves on, Up moves back (both wrap and skip separators); Right or Action
// on a submenu opens it with its first item highlighted; Action on a command chooses it unless it is
// grey; Left or Back closes a submenu, and Back on the top popup dismisses the menu.
class PopupMenuNavigator {
public:
    explicit PopupMenuNavigator(HMENU root) : levels_{{root, -1}} {}

    MenuOutcome press(UINT vk);
    UINT chosen() const { return chosen_; }
    const std::vector<MenuLevel>& levels() const { return levels_; }

private:
    void step(int direction);
    bool openHighlightedSubmenu();

    std::vector<MenuLevel> levels_;
    UINT chosen_ = 0;
};

// The rectangle of a popup of `size` shown at `at` with the TPM_* alignment flags, kept on `screen`.
RECT placePopup(POINT at, UINT flags, SIZE size, const RECT& screen);
// The size of a popup menu's window for its items.
SIZE popupMenuSize(HMENU menu);

} // namespace ce::shell
