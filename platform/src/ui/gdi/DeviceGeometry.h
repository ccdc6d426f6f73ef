#pragma once

namespace ce::ui {

// The Smartphone screen and its fixed parts, in pixels.
inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;
inline constexpr int kTitleBarHeight = 22;
inline constexpr int kSoftkeyBarHeight = 26;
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
