#pragma once

namespace ce::core {

// The device's screen, in pixels: a title bar at the top, the client area, the softkey bar at the bottom.
// The kernel, the drawing and the shell all lay windows out on it.
inline constexpr int SCREEN_WIDTH = 240;
inline constexpr int SCREEN_HEIGHT = 320;
inline constexpr int TITLE_BAR_HEIGHT = 22;
inline constexpr int SOFTKEY_BAR_HEIGHT = 26;

} // namespace ce::core
