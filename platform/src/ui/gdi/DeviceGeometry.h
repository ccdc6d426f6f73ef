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

// The system font's line, and its average character (SystemFont.h has each character's own width): a dialog
// unit is a quarter of the average width and an eighth of the line, 1.5 pixels each way.
inline constexpr int kLineHeight = 12;
inline constexpr int kAverageCharWidth = 6;
// Edits and the help viewer still set text in a fixed pitch of the average width.
inline constexpr int kCharWidth = kAverageCharWidth;

// A check box or radio button: its mark at the left, then the label after a gap.
inline constexpr int kCheckMarkSize = 13;
inline constexpr int kCheckMarkGap = 3;
// A closed drop-down list: its choice inside the border and a margin, left of the arrows that step it.
inline constexpr int kComboTextInset = 3;
inline constexpr int kComboArrowsWidth = 12;

} // namespace ce::ui
