/*
 * Runs the list box window class over one ItemList per window. The window procedure gives
 * runControl a handler that deals with focus and keys itself and passes the rest to listMessage,
 * which translates LB_* messages into ItemList calls and their results into LB_ERR or an index.
 * Changes to the items, selection or scrolling by message invalidate the window, but only user
 * actions notify the parent. The class registration also installs a describer that reports the
 * same ItemList as JSON.
 */
#include "ui/controls/ListBoxControl.h"

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/ItemList.h"
#include "ui/controls/Utf8.h"
#include "ui/gdi/DeviceGeometry.h"

#include <algorithm>

namespace ce::ui::ListBoxControl {
namespace {

constexpr int kItemHeight = kLineHeight + 2;

PerWindow<ItemList>& lists() {
    static PerWindow<ItemList> all;
    return all;
}

// Whole rows only, but at least 1: in a window lower than one row, Page Up and Page Down still
// move and scrollTo still has a row to aim at.
std::size_t rows(HWND hwnd) { return static_cast<std::size_t>(std::max<LONG>(1, clientSize(hwnd).cy / kItemHeight)); }

// Scrolls by the least that brings the item into view. With 5 rows and top 0, item 7 gives top 3,
// so 3 to 7 show; an item already in view moves nothing.
void scrollTo(HWND hwnd, ItemList& l, std::size_t index) {
    std::size_t n = rows(hwnd);
    if (index < l.topIndex()) l.setTopIndex(index);
    else if (index >= l.topIndex() + n) l.setTopIndex(index - n + 1);
}

void notify(HWND hwnd, WORD code) {
    if (hasStyle(hwnd, LBS_NOTIFY)) commandToParent(hwnd, code);
}

LRESULT onKeyDown(HWND hwnd, ItemList& l, WPARAM key) {
    // Past this point there is a last item, so the clamping below cannot yield -1. In an empty
    // list every key stops here, Return included.
    if (l.count() == 0) return 0;
    long last = static_cast<long>(l.count()) - 1;
    // No selection counts as -1, so Down goes to 0, and Page Down with 5 rows goes to 4.
    long current = l.selection() ? static_cast<long>(*l.selection()) : -1;
    long next = current;
    switch (key) {
    case VK_UP: next = current <= 0 ? 0 : current - 1; break;
    case VK_DOWN: next = std::min(current + 1, last); break;
    case VK_PRIOR: next = std::max<long>(0, current - static_cast<long>(rows(hwnd))); break;
    case VK_NEXT: next = std::min(last, current + static_cast<long>(rows(hwnd))); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = last; break;
    // Return stands in for a double click and leaves the selection alone.
    case VK_RETURN: notify(hwnd, LBN_DBLCLK); return 0;
    default: return DefWindowProcW(hwnd, WM_KEYDOWN, key, 0);
    }
    // A key that cannot move, such as Down on the last item, sends no LBN_SELCHANGE.
    if (next == current) return 0;
    l.select(next);
    scrollTo(hwnd, l, static_cast<std::size_t>(next));
    InvalidateRect(hwnd, nullptr, FALSE);
    // Comes last, so a parent that asks for LB_GETCURSEL in its handler already gets the new
    // selection.
    notify(hwnd, LBN_SELCHANGE);
    return 0;
}

LRESULT listMessage(HWND hwnd, ItemList& l, UINT message, WPARAM wParam, LPARAM lParam) {
    auto text = [&] { return textOf(reinterpret_cast<LPCWSTR>(lParam)); };
    auto found = [](std::optional<std::size_t> i) { return i ? static_cast<LRESULT>(*i) : LB_ERR; };
    // Takes the low 32 bits as a signed number, so 0xFFFFFFFF means -1 even where WPARAM is 64
    // bits wide.
    auto index = [](WPARAM w) { return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(w))); };
    switch (message) {
    case LB_ADDSTRING: {
        std::size_t at = l.add(text(), hasStyle(hwnd, LBS_SORT));
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(at);
    }
    // Goes exactly where asked, even in a list with LBS_SORT; only LB_ADDSTRING looks for the
    // sorted place.
    case LB_INSERTSTRING: {
        auto at = l.insert(index(wParam), text());
        InvalidateRect(hwnd, nullptr, FALSE);
        return found(at);
    }
    case LB_DELETESTRING:
        // The index is unsigned here, so -1 becomes a huge number that erase refuses.
        if (!l.erase(wParam)) return LB_ERR;
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(l.count());
    case LB_RESETCONTENT:
        l.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT: return static_cast<LRESULT>(l.count());
    case LB_GETCURSEL: return found(l.selection());
    case LB_SETCURSEL: {
        bool ok = l.select(index(wParam));
        // Only a successful select proves that wParam is a real index. An index of -1 clears the
        // selection, is redrawn and answers LB_ERR.
        if (ok) scrollTo(hwnd, l, wParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return ok ? static_cast<LRESULT>(wParam) : LB_ERR;
    }
    case LB_SELECTSTRING: {
        auto at = l.findPrefix(index(wParam), text());
        // A failed search leaves the old selection standing.
        if (!at) return LB_ERR;
        l.select(static_cast<long>(*at));
        scrollTo(hwnd, l, *at);
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(*at);
    }
    case LB_FINDSTRING: return found(l.findPrefix(index(wParam), text()));
    case LB_FINDSTRINGEXACT: return found(l.findExact(index(wParam), text()));
    case LB_GETTEXT: {
        const ItemList::Item* item = l.at(wParam);
        if (!item || !lParam) return LB_ERR;
        // The caller's buffer holds LB_GETTEXTLEN + 1 units, as the message requires.
        return static_cast<LRESULT>(copyText(item->text, reinterpret_cast<LPWSTR>(lParam), item->text.size() + 1));
    }
    case LB_GETTEXTLEN: {
        const ItemList::Item* item = l.at(wParam);
        return item ? static_cast<LRESULT>(item->text.size()) : LB_ERR;
    }
    case LB_GETTOPINDEX: return static_cast<LRESULT>(l.topIndex());
    case LB_SETTOPINDEX: {
        // An index past the end is an error, while a valid one that is merely too far down is
        // clamped below.
        if (wParam >= l.count() && !(wParam == 0 && l.count() == 0)) return LB_ERR;
        // The list scrolls no further than its maximum range: the last item on the bottom row.
        const std::size_t n = rows(hwnd), lastTop = l.count() > n ? l.count() - n : 0;
        // With 10 items and 4 rows the furthest top is 6, so a request for 8 scrolls to 6. If all
        // items fit, the top is 0.
        l.setTopIndex(std::min<std::size_t>(wParam, lastTop));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case LB_GETITEMDATA: {
        const ItemList::Item* item = l.at(wParam);
        return item ? item->data : LB_ERR;
    }
    case LB_SETITEMDATA: return l.setData(wParam, lParam) ? 0 : LB_ERR;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return runControl(lists(), hwnd, message, wParam, lParam, false, [&](ItemList& l) -> LRESULT {
        switch (message) {
        case WM_CREATE:
        case WM_NCDESTROY: return 0;
        // Asks a dialog to leave arrow keys and characters to the list instead of using them to
        // move between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN: return onKeyDown(hwnd, l, wParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            notify(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        default: return listMessage(hwnd, l, message, wParam, lParam);
        }
    });
}

void registerClass() {
    registerControlClass(WC_LISTBOX, proc);
    inspect::registerDescriber(WC_LISTBOX, [](HWND hwnd, nlohmann::json& state) {
        // The shared pointer keeps the list alive while it is described; a window without one
        // leaves the state untouched.
        std::shared_ptr<ItemList> l = lists().find(hwnd);
        if (!l) return;
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : l->items()) items.push_back(toUtf8(item.text));
        state["items"] = std::move(items);
        state["selection"] = l->selection() ? nlohmann::json(*l->selection()) : nlohmann::json(nullptr);
        state["topIndex"] = l->topIndex();
        state["rows"] = rows(hwnd);
        state["itemHeight"] = kItemHeight;
        state["sorted"] = hasStyle(hwnd, LBS_SORT);
        state["itemHeight"] = kItemHeight;
        nlohmann::json shown = nlohmann::json::array();
        const LONG width = clientSize(hwnd).cx;
        // Here i walks the items and n the rows on screen. With top 3, item 3 gets the rectangle
        // of row 0.
        for (std::size_t i = l->topIndex(), n = 0; i < l->items().size() && n < rows(hwnd); ++i, ++n)
            shown.push_back({{"index", i}, {"rect", rowRect(n, 0, kItemHeight, width)}});
        state["shown"] = std::move(shown);
    });
}

} // namespace ce::ui::ListBoxControl
