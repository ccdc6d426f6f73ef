#pragma once

#include "core/Screen.h"

namespace ce::ui {

using core::SCREEN_HEIGHT;
using core::SCREEN_WIDTH;
using core::SOFTKEY_BAR_HEIGHT;
using core::TITLE_BAR_HEIGHT;

// The fixed parts of windows, in pixels.
inline constexpr int kBorderWidth = 1;
inline constexpr int kEdgeWidth = 2;
inline constexpr int kSmallIconSize = 16;
inline constexpr int kIconSize = 32;
inline constexpr int kScrollBarWidth = 9;

// The system font as the device measures text: every character is as wide as the average one, so a dialog
// unit (a quarter of the width, an eighth of the height) is 1.5 pixels each way.
inline constexpr int kCharWidth = 6;
inline constexpr int kLineHeight = 12;

} // namespace ce::ui
