#pragma once

#include <ce/types.h>

#include <span>

namespace ce::shell {

// What the dialog manager does with a key-down that reaches a dialog, given the focused control's answer
// to WM_GETDLGCODE for that key.
enum class DialogKeyAction {
    LeaveToControl, // the control claimed the key, or it is not one the dialog manager handles
    FocusPrevious,  // Up
    FocusNext,      // Down
    ClickButton,    // Action on a button presses it
    DefaultCommand, // Action elsewhere sends the dialog's default command
    Cancel,         // Back sends IDCANCEL
};

DialogKeyAction dialogKeyAction(UINT vk, LRESULT dlgCode);

// One control of a dialog as the tab order sees it, in the dialog's child order.
struct TabStopView {
    bool tabStop = false;
    bool visible = false;
    bool enabled = false;
};

// The next control that can take the focus after `current` (backwards with `previous`), wrapping round;
// -1 when there is none. With `current` -1 the search starts before the first (after the last) control.
int nextTabStop(std::span<const TabStopView> controls, int current, bool previous);

// Dialog units to pixels: one unit is 1.5 pixels each way.
constexpr LONG dialogUnitsToPixels(LONG units) { return units * 3 / 2; }

} // namespace ce::shell
