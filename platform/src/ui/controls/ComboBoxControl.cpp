/*
 * Keeps a combo box as one window with its item list, its open state and, unless it is a drop-down
 * list, a child edit field. runControl looks up the window's Combo and comboMessage sorts the
 * messages: keys go to onKey, list messages to listMessage. A choice by the user runs through
 * choose, which tells the parent; a program's choice runs through select, which does not. The open
 * list is no window of its own but state in Combo, which the describer set up in registerClass
 * turns into rectangles for readers.
 */
#include "ui/controls/ComboBoxControl.h"

#include <ce/controls.h>
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/ItemList.h"
#include "ui/controls/Utf8.h"
#include "ui/gdi/DeviceGeometry.h"
#include "ui/gdi/TextLayout.h"

#include <algorithm>

namespace ce::ui::ComboBoxControl {
namespace {

constexpr int kClosedHeight = 20;
constexpr int kButtonWidth = 12;
constexpr int kListRowHeight = kLineHeight + 2;

struct Combo {
    ItemList items;
    HWND edit = nullptr;
    int listHeight = 0;
    bool dropped = false;
    std::optional<std::size_t> highlight;
    bool typed = false;       // the edit field was typed into since the last end of a selection
    bool settingText = false; // the combo itself is writing the edit field
};

// The constructor of PerWindow registers a boot step that holds the object's address, so the
// object has to be static and live as long as the program.
PerWindow<Combo>& combos() {
    static PerWindow<Combo> all;
    return all;
}

// The type is a number inside the mask, not a set of flags: CBS_DROPDOWNLIST (3) contains the bits
// of CBS_SIMPLE (1) and CBS_DROPDOWN (2), so callers compare the whole value and do not use
// hasStyle.
DWORD typeOf(HWND hwnd) { return styleOf(hwnd) & CBS_TYPEMASK; }

// At least one row, even for a combo created without room for a list, so that scrolling by rows
// keeps the highlight in view.
std::size_t listRows(const Combo& c) {
    return static_cast<std::size_t>(std::max(1, c.listHeight / kListRowHeight));
}

std::u16string shownText(const Combo& c) {
    if (c.edit) {
        int n = GetWindowTextLengthW(c.edit);
        std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
        GetWindowTextW(c.edit, text.data(), n + 1);
        text.resize(static_cast<std::size_t>(n));
        return text;
    }
    const ItemList::Item* item = c.items.selection() ? c.items.at(*c.items.selection()) : nullptr;
    return item ? item->text : std::u16string();
}

void showSelection(HWND hwnd, Combo& c) {
    if (c.edit) {
        const ItemList::Item* item = c.items.selection() ? c.items.at(*c.items.selection()) : nullptr;
        // SetWindowTextW can make the edit field send EN_CHANGE back to this window before it
        // returns; the flag keeps comboMessage from taking that for typing.
        c.settingText = true;
        SetWindowTextW(c.edit, item ? item->text.c_str() : u"");
        SendMessageW(c.edit, EM_SETSEL, 0, -1);
        c.settingText = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT select(HWND hwnd, Combo& c, long index) {
    bool ok = c.items.select(index);
    showSelection(hwnd, c);
    return ok ? index : CB_ERR;
}

// A choice the user made: the combo shows it first, then tells the parent, so that a parent reading the
// combo's text on CBN_SELENDOK reads the new choice.
void choose(HWND hwnd, Combo& c, std::size_t index) {
    c.items.select(static_cast<long>(index));
    showSelection(hwnd, c);
    // Cleared before the parent hears of the choice, so that a loss of focus from now on sends no
    // CBN_SELENDCANCEL for the typed text.
    c.typed = false;
    commandToParent(hwnd, CBN_SELCHANGE);
    commandToParent(hwnd, CBN_SELENDOK);
}

void open(HWND hwnd, Combo& c) {
    if (c.dropped) return;
    // Sent before the selection is read, so that a parent may fill the list in its handler and the
    // highlight still fits.
    commandToParent(hwnd, CBN_DROPDOWN);
    c.dropped = true;
    c.highlight = c.items.selection();
    if (c.highlight) {
        // The list scrolls only when the choice is out of view: with 5 rows from item 0, choice 3
        // leaves it alone and choice 7 is asked for as the top row.
        std::size_t rows = listRows(c);
        if (*c.highlight < c.items.topIndex() || *c.highlight >= c.items.topIndex() + rows)
            c.items.setTopIndex(*c.highlight);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void close(HWND hwnd, Combo& c, bool accept) {
    if (!c.dropped) return;
    // Cleared before the notifications, so that a parent whose handler closes the list or moves
    // the focus meets the early return above and causes no second round of them.
    c.dropped = false;
    if (accept && c.highlight) {
        choose(hwnd, c, *c.highlight);
    } else {
        c.typed = false;
        commandToParent(hwnd, CBN_SELENDCANCEL);
    }
    c.highlight.reset();
    commandToParent(hwnd, CBN_CLOSEUP);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Without a selection either direction picks item 0. At the ends the clamp gives the current index
// back, and then the parent hears nothing: item 2 of 3 with delta 1 stays 2.
void step(HWND hwnd, Combo& c, int delta) {
    if (c.items.count() == 0) return;
    long current = c.items.selection() ? static_cast<long>(*c.items.selection()) : -1;
    long next = current < 0 ? 0 : std::clamp<long>(current + delta, 0, static_cast<long>(c.items.count()) - 1);
    if (next != current) choose(hwnd, c, static_cast<std::size_t>(next));
}

// Moves only the highlight; the selection and the parent stay untouched until close accepts it.
// Without a highlight the first move lands on item 0.
void moveHighlight(HWND hwnd, Combo& c, int delta) {
    if (c.items.count() == 0) return;
    long at = c.highlight ? static_cast<long>(*c.highlight) + delta : 0;
    std::size_t h = static_cast<std::size_t>(std::clamp<long>(at, 0, static_cast<long>(c.items.count()) - 1));
    c.highlight = h;
    std::size_t rows = listRows(c);
    // Scrolls just far enough: with 5 rows from item 0, highlight 7 gives top index 7 - 5 + 1 = 3,
    // so items 3 to 7 show.
    if (h < c.items.topIndex()) c.items.setTopIndex(h);
    else if (h >= c.items.topIndex() + rows) c.items.setTopIndex(h - rows + 1);
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT onKey(HWND hwnd, Combo& c, UINT message, WPARAM key, LPARAM lParam) {
    // An open list swallows all keys, characters and releases too, so nothing is typed into the
    // edit field behind it.
    if (c.dropped) {
        if (message != WM_KEYDOWN) return 0;
        switch (key) {
        case VK_UP:
        case VK_LEFT: moveHighlight(hwnd, c, -1); break;
        case VK_DOWN:
        case VK_RIGHT: moveHighlight(hwnd, c, 1); break;
        case VK_RETURN: close(hwnd, c, true); break;
        case VK_ESCAPE: close(hwnd, c, false); break;
        default: break;
        }
        return 0;
    }
    if (message == WM_KEYDOWN) {
        switch (key) {
        case VK_LEFT: step(hwnd, c, -1); return 0;
        case VK_RIGHT: step(hwnd, c, 1); return 0;
        case VK_RETURN: open(hwnd, c); return 0;
        default: break;
        }
    }
    // The key-down of Return may just have closed the list; its WM_CHAR then arrives with the list
    // closed and must not reach the edit field.
    if (message == WM_CHAR && key == VK_RETURN) return 0;
    if (c.edit && (message == WM_KEYDOWN || message == WM_CHAR)) return SendMessageW(c.edit, message, key, lParam);
    return DefWindowProcW(hwnd, message, key, lParam);
}

// Splits the height the window was created with: of 100 pixels, 20 stay for the closed field and
// 80 go to the list. A drop-down list leaves c.edit null, which the other functions take as the
// sign that there is no edit field.
void createEdit(HWND hwnd, Combo& c, const CREATESTRUCTW& cs) {
    c.listHeight = std::max(0, cs.cy - kClosedHeight);
    // The window keeps the height of the closed combo, as the layout of a dialog expects.
    SetWindowPos(hwnd, nullptr, 0, 0, cs.cx, kClosedHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (typeOf(hwnd) == CBS_DROPDOWNLIST) return;
    c.edit = CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0,
                             std::max(0, cs.cx - kButtonWidth), kClosedHeight, hwnd,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEditId)), cs.hInstance, nullptr);
}

// The caller has to set cbSize first. A client width of 100 gives the field 0 to 88 and the button
// 88 to 100; hwndList is null because the open list is not a window.
LRESULT comboInfo(HWND hwnd, const Combo& c, COMBOBOXINFO* info) {
    if (!info || info->cbSize != sizeof(COMBOBOXINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SIZE size = clientSize(hwnd);
    info->rcItem = {0, 0, std::max<LONG>(0, size.cx - kButtonWidth), size.cy};
    info->rcButton = {std::max<LONG>(0, size.cx - kButtonWidth), 0, size.cx, size.cy};
    info->stateButton = c.dropped ? STATE_SYSTEM_PRESSED : 0;
    info->hwndCombo = hwnd;
    info->hwndItem = c.edit;
    info->hwndList = nullptr;
    return TRUE;
}

// Reads the low 32 bits as signed, so that -1 comes out as -1 whether the sender widened it with
// its sign or as 0xFFFFFFFF.
long indexParam(WPARAM w) { return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(w))); }

LRESULT listMessage(HWND hwnd, Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
    auto text = [&] { return textOf(reinterpret_cast<LPCWSTR>(lParam)); };
    auto found = [](std::optional<std::size_t> i) { return i ? static_cast<LRESULT>(*i) : CB_ERR; };
    switch (message) {
    case CB_ADDSTRING: {
        std::size_t at = c.items.add(text(), hasStyle(hwnd, CBS_SORT));
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(at);
    }
    // Places the item where the caller asks even under CBS_SORT; only CB_ADDSTRING looks at that
    // style.
    case CB_INSERTSTRING: {
        std::optional<std::size_t> at = c.items.insert(indexParam(wParam), text());
        InvalidateRect(hwnd, nullptr, FALSE);
        return found(at);
    }
    case CB_DELETESTRING: {
        if (!c.items.erase(wParam)) return CB_ERR;
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(c.items.count());
    }
    case CB_RESETCONTENT:
        c.items.clear();
        showSelection(hwnd, c);
        return CB_OKAY;
    case CB_GETCOUNT: return static_cast<LRESULT>(c.items.count());
    case CB_GETCURSEL: return found(c.items.selection());
    case CB_SETCURSEL: return select(hwnd, c, indexParam(wParam));
    case CB_FINDSTRING: return found(c.items.findPrefix(indexParam(wParam), text()));
    case CB_FINDSTRINGEXACT: return found(c.items.findExact(indexParam(wParam), text()));
    case CB_SELECTSTRING: {
        std::optional<std::size_t> at = c.items.findPrefix(indexParam(wParam), text());
        return at ? select(hwnd, c, static_cast<long>(*at)) : CB_ERR;
    }
    case CB_GETLBTEXT: {
        const ItemList::Item* item = c.items.at(wParam);
        if (!item || !lParam) return CB_ERR;
        // The caller's buffer holds CB_GETLBTEXTLEN + 1 units, as the message requires.
        return static_cast<LRESULT>(copyText(item->text, reinterpret_cast<LPWSTR>(lParam), item->text.size() + 1));
    }
    case CB_GETLBTEXTLEN: {
        const ItemList::Item* item = c.items.at(wParam);
        return item ? static_cast<LRESULT>(item->text.size()) : CB_ERR;
    }
    case CB_GETITEMDATA: {
        const ItemList::Item* item = c.items.at(wParam);
        return item ? item->data : CB_ERR;
    }
    case CB_SETITEMDATA: return c.items.setData(wParam, lParam) ? CB_OKAY : CB_ERR;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT comboMessage(HWND hwnd, Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: createEdit(hwnd, c, *reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_NCDESTROY: return 0;
    case WM_GETDLGCODE: {
        // With the list open Return and Escape belong to it, so the dialog must not take them as
        // its default and cancel keys.
        if (c.dropped) return DLGC_WANTALLKEYS;
        // Action opens the closed list and Left and Right step its choice, so the combo asks for those
        // keys, before a property sheet takes Left and Right to switch its tabs.
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        LRESULT code = c.edit ? DLGC_WANTCHARS | DLGC_HASSETSEL : DLGC_WANTCHARS;
        if (msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: return onKey(hwnd, c, message, wParam, lParam);
    case WM_COMMAND:
        // The edit field reports typing; the parent hears it as the combo's edit notifications.
        if (reinterpret_cast<HWND>(lParam) == c.edit && c.edit && HIWORD(wParam) == EN_CHANGE && !c.settingText) {
            c.typed = true;
            commandToParent(hwnd, CBN_EDITUPDATE);
            commandToParent(hwnd, CBN_EDITCHANGE);
        }
        return 0;
    case WM_SETFOCUS:
        commandToParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // One CBN_SELENDCANCEL at most: close already sends it for an open list and clears typed.
        if (c.dropped) {
            close(hwnd, c, false);
        } else if (c.typed) {
            c.typed = false;
            commandToParent(hwnd, CBN_SELENDCANCEL);
        }
        commandToParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_SETTEXT:
        if (c.edit) {
            // A program's text is not the user's typing.
            c.settingText = true;
            LRESULT done = SendMessageW(c.edit, WM_SETTEXT, wParam, lParam);
            c.settingText = false;
            return done;
        }
        // Without an edit field only the text of an item can be shown, so another text changes
        // nothing and answers CB_ERR.
        if (auto at = c.items.findExact(-1, textOf(reinterpret_cast<LPCWSTR>(lParam)))) {
            select(hwnd, c, static_cast<long>(*at));
            return TRUE;
        }
        return CB_ERR;
    case WM_GETTEXT:
        return static_cast<LRESULT>(copyText(shownText(c), reinterpret_cast<LPWSTR>(lParam), wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(shownText(c).size());
    case CB_SHOWDROPDOWN:
        if (wParam) open(hwnd, c);
        else close(hwnd, c, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped;
    case CB_GETCOMBOBOXINFO: return comboInfo(hwnd, c, reinterpret_cast<COMBOBOXINFO*>(lParam));
    case CB_LIMITTEXT: return c.edit ? SendMessageW(c.edit, EM_LIMITTEXT, wParam, 0), TRUE : CB_ERR;
    case CB_GETEDITSEL: return c.edit ? SendMessageW(c.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    // SHORT keeps the sign: an end of 0xFFFF becomes -1, which EM_SETSEL takes as the end of the
    // text.
    case CB_SETEDITSEL:
        return c.edit ? SendMessageW(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                                     static_cast<SHORT>(HIWORD(lParam))),
               TRUE : CB_ERR;
    default: return listMessage(hwnd, c, message, wParam, lParam);
    }
}

} // namespace

LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The false says that the combo does not paint itself, so runControl answers WM_PAINT through
    // handlePaintMessages.
    return runControl(combos(), hwnd, message, wParam, lParam, false,
                      [&](Combo& c) { return comboMessage(hwnd, c, message, wParam, lParam); });
}

void registerClass() {
    registerControlClass(WC_COMBOBOX, proc);
    inspect::registerDescriber(WC_COMBOBOX, [](HWND hwnd, nlohmann::json& state) {
        // The shared pointer keeps the state alive here even if the window is destroyed meanwhile.
        std::shared_ptr<Combo> c = combos().find(hwnd);
        if (!c) return;
        DWORD type = typeOf(hwnd);
        state["kind"] = type == CBS_DROPDOWNLIST ? "dropdownlist" : type == CBS_SIMPLE ? "simple" : "dropdown";
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : c->items.items()) items.push_back(toUtf8(item.text));
        state["items"] = std::move(items);
        state["selection"] = c->items.selection() ? nlohmann::json(*c->items.selection()) : nlohmann::json(nullptr);
        state["text"] = toUtf8(shownText(*c));
        // A drop-down list shows its choice itself; a drop-down's edit field is a child window.
        if (type == CBS_DROPDOWNLIST) {
            const RECT field{kComboTextInset, 0, clientSize(hwnd).cx - kComboTextInset - kComboArrowsWidth, kClosedHeight};
            state["lines"] = textLinesJson(shownText(*c), field, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        state["dropped"] = c->dropped;
        state["highlight"] = c->highlight ? nlohmann::json(*c->highlight) : nlohmann::json(nullptr);
        state["topIndex"] = c->items.topIndex();
        state["listRows"] = listRows(*c);
        state["listRowHeight"] = kListRowHeight;
        // The open list hangs below the closed field, outside the window's own rectangle.
        const LONG width = clientSize(hwnd).cx;
        // Rows really filled: 10 items with top index 8 and 5 rows give 2. The inner min keeps the
        // unsigned subtraction from wrapping when the top index lies past the end.
        const std::size_t shownCount = std::min(listRows(*c), c->items.items().size() - std::min(c->items.items().size(), c->items.topIndex()));
        state["listRect"] = {0, kClosedHeight, width, kClosedHeight + static_cast<LONG>(shownCount) * kListRowHeight};
        nlohmann::json shown = nlohmann::json::array();
        for (std::size_t n = 0; n < shownCount; ++n)
            shown.push_back({{"index", c->items.topIndex() + n}, {"rect", rowRect(n, kClosedHeight, kListRowHeight, width)}});
        state["listShown"] = std::move(shown);
        state["edit"] = c->edit ? nlohmann::json(reinterpret_cast<std::uintptr_t>(c->edit)) : nlohmann::json(nullptr);
    });
}

} // namespace ce::ui::ComboBoxControl
