// Menu resource 102 of the service: its two pop-ups and the commands of their items.
#pragma once

#include <ce/types.h>

namespace tapvane::service {

inline constexpr UINT kActionMenuResource = 102;
inline constexpr int kFullPopup = 0;  // with the cursor modes; where there is a caret and selection is on
inline constexpr int kShortPopup = 1; // the editing commands only

inline constexpr UINT IDM_CUT = 40003;
inline constexpr UINT IDM_COPY = 40004;
inline constexpr UINT IDM_PASTE = 40005;
inline constexpr UINT IDM_DELETE = 40006;
inline constexpr UINT IDM_SELECT_ALL = 40007;
inline constexpr UINT IDM_FAST_MOVING_MODE = 40018;
inline constexpr UINT IDM_LETTER_MODE = 40019;
inline constexpr UINT IDM_WORD_MODE = 40020;
inline constexpr UINT IDM_UNDO = 40028;

// The message that asks the service window for the menu (wParam focus window, lParam caret flag).
inline constexpr UINT WM_SHOW_ACTION_MENU = 1136; // WM_USER + 112

// TrackPopupMenuEx flags: return the command; at the caret by the left and top edges, or centred.
inline constexpr UINT kTrackAtCaret = 0x100;
inline constexpr UINT kTrackCentred = 0x114;
inline constexpr UINT kCheckByCommand = 0; // CheckMenuRadioItem: items named by command

// EM_SETSEL of an edit control.
inline constexpr UINT kEditSetSelection = 177;

} // namespace tapvane::service
