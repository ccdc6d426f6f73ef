#pragma once

#include "core/Screen.h"

#include <ce/types.h>

namespace ce::shell {

using core::SCREEN_HEIGHT;
using core::SCREEN_WIDTH;
using core::SOFTKEY_BAR_HEIGHT;
using core::TITLE_BAR_HEIGHT;
// Full-screen windows live in the client area, between the title bar and the softkey bar.
inline constexpr RECT SCREEN_RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
inline constexpr RECT CLIENT_AREA{0, TITLE_BAR_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT - SOFTKEY_BAR_HEIGHT};
// A full-screen window without a menu bar also takes the softkey bar's strip.
inline constexpr RECT CLIENT_AREA_NO_MENU_BAR{0, TITLE_BAR_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT};

// Popup menus stand this far from the screen's sides, so that their frame shows on every side.
inline constexpr LONG MENU_SCREEN_MARGIN = 2;

constexpr LONG width(const RECT& r) { return r.right - r.left; }
constexpr LONG height(const RECT& r) { return r.bottom - r.top; }

} // namespace ce::shell
