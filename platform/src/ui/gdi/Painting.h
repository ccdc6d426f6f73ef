#pragma once

#include <ce/types.h>

#include <nlohmann/json.hpp>

namespace ce::ui {

// What a window drew when it was last painted (its display list as JSON, see DisplayList.h); an empty
// array when it never painted.
nlohmann::json pictureOf(HWND hwnd);
// WM_SETREDRAW: while redrawing is off, invalidating a window records the region but paints nothing.
void setRedraw(HWND hwnd, bool redraw);
bool redrawEnabled(HWND hwnd);
// The default handling of WM_PAINT for a window that draws nothing itself: validates the update region
// (and erases the background through WM_ERASEBKGND when that was asked for).
void paintNothing(HWND hwnd);
// What UpdateWindow does: a window with something to paint is painted now, by WM_PAINT sent to it.
void updateNow(HWND hwnd);
// Drops what the device keeps about a window's painting (WM_NCDESTROY).
void forgetPainting(HWND hwnd);

} // namespace ce::ui
