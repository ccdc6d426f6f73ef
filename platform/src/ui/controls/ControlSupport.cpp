/*
 * Gives the control classes their common ground: style and key queries, notifications to the
 * parent, text copying, painting upkeep and geometry for state readers. Notifications are sent,
 * not posted, so the parent's handler has finished, and may have changed the control, by the time
 * commandToParent or notifyParent returns. Without a parent both do nothing more.
 */
#include "ui/controls/ControlSupport.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>

#include "kernel/Device.h"
#include "ui/gdi/Painting.h"
#include "ui/gdi/TextLayout.h"

#include <algorithm>

namespace ce::ui {

void clearAtEveryBoot(std::function<void()> clear) { kernel::addBootStep(std::move(clear)); }

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// All of the bits have to be set, so a mask of two bits fails when one is missing.
bool hasStyle(HWND hwnd, DWORD bits) { return (styleOf(hwnd) & bits) == bits; }

int controlIdOf(HWND hwnd) { return static_cast<int>(GetWindowLongW(hwnd, GWL_ID)); }

bool shiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

bool controlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

bool isInputMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

void commandToParent(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(controlIdOf(hwnd)), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

// lParam points at the header itself, so a caller with a larger notice passes the NMHDR at its
// start.
LRESULT notifyParent(HWND hwnd, NMHDR& header, UINT code) {
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(controlIdOf(hwnd));
    header.code = code;
    HWND parent = GetParent(hwnd);
    if (!parent) return 0;
    return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// One unit is kept for the terminator: capacity 5 takes "hell" from "hello" and answers 4.
std::size_t copyText(std::u16string_view text, LPWSTR buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return 0;
    std::size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return n;
}

std::u16string textOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

void registerControlClass(LPCWSTR name, WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

SIZE clientSize(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

nlohmann::json windowTextLines(HWND hwnd, const RECT& rect, UINT format) {
    std::u16string text(static_cast<std::size_t>(std::max(0, GetWindowTextLengthW(hwnd))) + 1, u'\0');
    // Cut to what was really copied, which also drops the unit kept for the terminator.
    text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())))));
    return textLinesJson(text, rect, format);
}

bool handlePaintMessages(HWND hwnd, UINT message, WPARAM wParam) {
    switch (message) {
    case WM_CREATE:
        // A new control starts with nothing painted and its whole area to paint.
        forgetPainting(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The answer false lets runControl go on to the control's own WM_CREATE handling.
        return false;
    case WM_SETREDRAW:
        setRedraw(hwnd, wParam != FALSE);
        if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    case WM_PAINT: paintNothing(hwnd); return true;
    case WM_NCDESTROY: forgetPainting(hwnd); return true;
    default: return false;
    }
}

void notifyFocus(HWND hwnd, UINT message) {
    NMHDR header{};
    notifyParent(hwnd, header, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Row 2 of a list with top 20 and height 14 starts at 20 + 2 * 14 = 48 and ends at 62.
nlohmann::json rowRect(std::size_t shown, LONG top, LONG height, LONG width) {
    const LONG y = top + static_cast<LONG>(shown) * height;
    return {0, y, width, y + height};
}

} // namespace ce::ui
