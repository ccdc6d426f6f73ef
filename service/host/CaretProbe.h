// The caret query of the action menu: the caret lives on the focus window's own thread, so the service
// reads it from inside that window's procedure, which it replaces for the length of one message.
#pragma once

#include <ce/types.h>

namespace tapvane::service {

inline constexpr UINT WM_QUERY_CARET = 7544;
// The window property that holds the focus window's own procedure while the probe stands in for it.
inline constexpr const WCHAR* kCaretProbeProperty = u"__TPV_FAKE_WND__";

// The caret's screen position packed as (x & 0xFFFF) | (y << 16), or 0 when the window has no caret.
DWORD queryCaretPosition(HWND window);

// The stand-in procedure: answers WM_QUERY_CARET itself and passes every other message on.
LRESULT caretProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tapvane::service
