#pragma once

#include <ce/types.h>

namespace ce::shell {

// The device's screen: a title bar, the client area where full-screen windows live, the softkey bar.
inline constexpr LONG SCREEN_WIDTH = 240;
inline constexpr LONG SCREEN_HEIGHT = 320;
inline constexpr LONG TITLE_BAR_HEIGHT = 22;
inline constexpr LONG SOFTKEY_BAR_HEIGHT = 26;
inline constexpr RECT SCREEN_RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
inline constexpr RECT CLIENT_AREA{0, TITLE_BAR_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT - SOFTKEY_BAR_HEIGHT};
// A full-screen window without a menu bar also takes the softkey bar's strip.
inline constexpr RECT CLIENT_AREA_NO_MENU_BAR{0, TITLE_BAR_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT};

constexpr LONG width(const RECT& r) { return r.right - r.left; }
constexpr LONG height(const RECT& r) { return r.bottom - r.top; }

} // namespace ce::shell
