/*
 * Runs a report-style list view, with a model per window holding rows, columns, selection and
 * scroll position. Messages pass through viewMessage, itemMessage and columnMessage in turn, each
 * handing on what it does not know, until DefWindowProcW takes the rest. Changes go to the model
 * first, then to the parent as notifications, and end in an invalidation; removals are announced
 * before the rows go, so that their data can still be read. Painting draws no pixels: it gathers
 * the texts and images of the rows in view, asking the parent for them when the list is
 * owner-data. The describer registered with the class turns model and gathered rows into JSON for
 * readers.
 */
#include "ui/controls/ListViewControl.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/ImageLists.h"
#include "ui/controls/ListViewModel.h"
#include "ui/controls/Utf8.h"
#include "ui/gdi/DeviceGeometry.h"

#include <algorithm>

namespace ce::ui::ListViewControl {
namespace {

constexpr int kRowHeight = kSmallIconSize + 1;
// The header's height is taken off the client height wherever rows are counted or placed, so both
// must go through headerHeight, which answers 0 for a list without a header.
constexpr int kHeaderHeight = kLineHeight + 5;
constexpr std::size_t kCellCapacity = 260; // the buffer a parent fills for one cell
// Left and Right scroll a report wider than the list by this many pixels a press.
constexpr int kScrollStep = 24;

// One row as gathered by a paint. The index is the row's place in the whole list, not on the
// screen, and the texts run by column from 0. Owner-data rows have their texts nowhere else in the
// control, so describeRows reads them from here.
struct ShownRow {
    std::size_t index;
    std::vector<std::u16string> texts;
    int image;
};

// Everything the control remembers for one window. The styles set at creation are not copied here
// but read from the window each time they matter.
struct ListView {
    ListViewModel model;
    DWORD extendedStyle = 0;
    // The three handles belong to the list unless it has LVS_SHAREIMAGELISTS; destroy relies on
    // that when the window goes away.
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    std::vector<ShownRow> shown; // what the last paint showed
    int scrollX = 0;             // how far the columns are scrolled to the left, in pixels
};

// Message handling and the describer both find a window's state through this one map. It is built
// at the first call, so it does not depend on the order in which static objects are set up.
PerWindow<ListView>& views() {
    static PerWindow<ListView> all;
    return all;
}

bool ownerData(HWND hwnd) { return hasStyle(hwnd, LVS_OWNERDATA); }
bool singleSelection(HWND hwnd) { return hasStyle(hwnd, LVS_SINGLESEL); }

int headerHeight(HWND hwnd) { return hasStyle(hwnd, LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight; }

// Rows wholly in view, and rows at least partly in view.
std::size_t perPage(HWND hwnd) {
    // Room for three and a half rows counts as 3 here and as 4 in rowsTouched. Paging and
    // scrolling a row into view use this count; painting uses the other, so that the cut-off last
    // row is shown too. A window lower than its header gives 0, since a negative number cast to
    // size_t would be huge.
    return static_cast<std::size_t>(std::max<LONG>(0, (clientSize(hwnd).cy - headerHeight(hwnd)) / kRowHeight));
}
std::size_t rowsTouched(HWND hwnd) {
    // Adding one less than a row's height before dividing rounds up: a single pixel of a row is
    // enough to count it.
    LONG height = std::max<LONG>(0, clientSize(hwnd).cy - headerHeight(hwnd));
    return static_cast<std::size_t>((height + kRowHeight - 1) / kRowHeight);
}

// How far the columns can scroll: the width they take beyond the list's.
int scrollLimit(HWND hwnd, const ListView& v) {
    // Columns of 120, 80 and -1 in a list 150 wide give a limit of 50: the negative width counts
    // as nothing. Columns that fit give 0, so there is no scrolling.
    int width = 0;
    for (const auto& c : v.model.columns()) width += std::max(0, c.width);
    return std::max(0, width - static_cast<int>(clientSize(hwnd).cx));
}

// Cuts the parameter to 32 bits and reads them as signed, so that 0xFFFFFFFF becomes -1 whether or
// not WPARAM is wider than that.
long indexParam(WPARAM w) { return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(w))); }


// Asks the parent for one cell of an owner-data row: its text and, when asked for, its image.
std::pair<std::u16string, int> askCell(HWND hwnd, const ListView& v, std::size_t row, std::size_t column, UINT mask) {
    // The buffer starts out as zeros, so a parent that answers nothing yields an empty text. It
    // lives only for this call, which is why the text is copied out before returning.
    std::u16string buffer(kCellCapacity, u'\0');
    NMLVDISPINFOW info{};
    info.item.mask = mask;
    info.item.iItem = static_cast<int>(row);
    info.item.iSubItem = static_cast<int>(column);
    // The parent gets the row's current state along with the question, since the model keeps the
    // state even when the parent keeps the texts.
    info.item.state = v.model.state(row, 0xFFFF);
    info.item.pszText = buffer.data();
    info.item.cchTextMax = static_cast<int>(kCellCapacity);
    notifyParent(hwnd, info.hdr, LVN_GETDISPINFOW);
    std::u16string text;
    if (mask & LVIF_TEXT) {
        // The parent may point pszText at its own text instead of filling the buffer.
        const WCHAR* t = info.item.pszText ? info.item.pszText : buffer.data();
        // The search for the end stops at the buffer's capacity, so a parent that fills all 260
        // units without a terminator is still read within bounds. A text of the parent's own has
        // no known size and is read up to its terminator. The callback marker is not a readable
        // address and leaves the text empty.
        if (t == buffer.data()) text.assign(t, std::find(t, t + kCellCapacity, u'\0'));
        else if (t != LPSTR_TEXTCALLBACKW) text = t;
    }
    return {text, (mask & LVIF_IMAGE) ? info.item.iImage : 0};
}

// For an owner-data list each call sends the parent a notification and waits for its answer, so it
// costs more than a look into the model.
std::u16string cellText(HWND hwnd, const ListView& v, std::size_t row, std::size_t column) {
    if (ownerData(hwnd)) return askCell(hwnd, v, row, column, LVIF_TEXT).first;
    return v.model.text(row, column);
}

// Gathers the rows in a local list and puts it in place after the last question to the parent;
// until then the rows of the previous paint stay in v.shown. BeginPaint and EndPaint are needed
// even though nothing is drawn, because they mark the window as painted; without them WM_PAINT
// would keep coming.
void paint(HWND hwnd, ListView& v) {
    PAINTSTRUCT ps;
    if (!BeginPaint(hwnd, &ps)) return;
    std::vector<ShownRow> shown;
    std::size_t first = v.model.topIndex();
    std::size_t last = std::min(v.model.count(), first + rowsTouched(hwnd));
    // A list without columns still has a first text for each row, so at least one cell is
    // gathered.
    std::size_t columns = std::max<std::size_t>(1, v.model.columns().size());
    for (std::size_t row = first; row < last; ++row) {
        ShownRow r{row, {}, 0};
        for (std::size_t c = 0; c < columns; ++c) {
            if (ownerData(hwnd)) {
                // The image belongs to the row and not to a cell, so it is asked for with column 0
                // alone, and not at all while there is no small image list to look it up in.
                UINT mask = LVIF_TEXT | (c == 0 && v.smallImages ? LVIF_IMAGE : 0);
                auto [text, image] = askCell(hwnd, v, row, c, mask);
                r.texts.push_back(std::move(text));
                if (c == 0) r.image = image;
            } else {
                r.texts.push_back(v.model.text(row, c));
            }
        }
        if (!ownerData(hwnd)) r.image = v.model.row(row)->image;
        shown.push_back(std::move(r));
    }
    v.shown = std::move(shown);
    EndPaint(hwnd, &ps);
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Sends one LVN_ITEMCHANGED for each change the model reports, with the state before and after,
// and then redraws once for all of them. An empty list of changes means nothing was altered: the
// parent hears nothing and no paint is asked for.
void reportChanges(HWND hwnd, const std::vector<ListViewModel::StateChange>& changes) {
    for (const auto& c : changes) {
        NMLISTVIEW nm{};
        nm.iItem = static_cast<int>(c.row);
        nm.uOldState = c.oldState;
        nm.uNewState = c.newState;
        nm.uChanged = LVIF_STATE;
        notifyParent(hwnd, nm.hdr, LVN_ITEMCHANGED);
    }
    if (!changes.empty()) redraw(hwnd);
}

// State changes made by keys and by messages come through here, so the parent hears of them in the
// same way. An empty row stands for the -1 of LVM_SETITEMSTATE, which addresses all rows.
void setState(HWND hwnd, ListView& v, std::optional<std::size_t> row, UINT state, UINT mask) {
    reportChanges(hwnd, v.model.setState(row, state, mask, singleSelection(hwnd)));
}

// The page is taken as at least one row, so that a list too low for a whole row can still scroll.
// The redraw follows only if the top row really moved.
void ensureVisible(HWND hwnd, ListView& v, std::size_t row) {
    std::size_t top = v.model.topIndex();
    v.model.ensureVisible(row, std::max<std::size_t>(1, perPage(hwnd)));
    if (v.model.topIndex() != top) redraw(hwnd);
}

// Gives the row focus and selection before clearing the selection of the others, so a parent
// following the notifications hears of the new row before this loop's deselections. The loop
// visits every row, so its cost grows with the count even when few are selected.
void focusRow(HWND hwnd, ListView& v, std::size_t row) {
    setState(hwnd, v, row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // Moving with the keys leaves only the focused row selected.
    for (std::size_t i = 0; i < v.model.count(); ++i)
        if (i != row && v.model.state(i, LVIS_SELECTED)) setState(hwnd, v, i, 0, LVIS_SELECTED);
    ensureVisible(hwnd, v, row);
}

LRESULT onKeyDown(HWND hwnd, ListView& v, WPARAM key) {
    // The parent hears of the key before the list acts on it, and its answer is not used. Count
    // and focus are read after that, so they include whatever the parent changed in its handler.
    NMLVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(key);
    notifyParent(hwnd, kd.hdr, LVN_KEYDOWN);
    std::size_t count = v.model.count();
    std::optional<std::size_t> focused = v.model.focused();
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: {
        if (count == 0) return 0;
        // Without a focused row the start is -1, just above the list: Down then goes to row 0, and
        // Up is held at 0 too. With 10 rows, a page of 4 and the focus on row 7, Page Down aims at
        // 11 and stops at 9, while Page Up goes to 3.
        long at = focused ? static_cast<long>(*focused) : -1;
        long page = static_cast<long>(std::max<std::size_t>(1, perPage(hwnd)));
        long last = static_cast<long>(count) - 1;
        long next = key == VK_UP     ? std::max(0L, at - 1)
                    : key == VK_DOWN ? std::min(last, at + 1)
                    : key == VK_HOME ? 0
                    : key == VK_END  ? last
                    : key == VK_PRIOR ? std::max(0L, at - page)
                                      : std::min(last, std::max(0L, at + page));
        focusRow(hwnd, v, static_cast<std::size_t>(next));
        return 0;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        // A report wider than the list scrolls sideways, so that its last columns can be read.
        const int next = std::clamp(v.scrollX + (key == VK_RIGHT ? kScrollStep : -kScrollStep), 0, scrollLimit(hwnd, v));
        // With a limit of 60, Right at 48 aims at 72 and stops at 60; another press changes
        // nothing and asks for no paint. If the columns have since shrunk, either key also brings
        // an offset beyond the new limit back to it.
        if (next != v.scrollX) {
            v.scrollX = next;
            redraw(hwnd);
        }
        return 0;
    }
    case VK_SPACE:
        // The mask confines the change to the check box bits, so focus and selection stay as they
        // are. Going through setState lets the parent hear of the tick as an LVN_ITEMCHANGED.
        if (focused && (v.extendedStyle & LVS_EX_CHECKBOXES)) {
            UINT now = v.model.checked(*focused) ? ListViewModel::kUnchecked : ListViewModel::kChecked;
            setState(hwnd, v, *focused, now, LVIS_STATEIMAGEMASK);
        }
        return 0;
    case VK_RETURN: {
        // NM_RETURN goes out even when no row has the focus; LVN_ITEMACTIVATE needs a row to name.
        NMHDR ret{};
        notifyParent(hwnd, ret, NM_RETURN);
        if (focused) {
            NMITEMACTIVATE act{};
            act.iItem = static_cast<int>(*focused);
            act.uNewState = v.model.state(*focused, 0xFFFF);
            notifyParent(hwnd, act.hdr, LVN_ITEMACTIVATE);
        }
        return 0;
    }
    default: return DefWindowProcW(hwnd, WM_KEYDOWN, key, 0);
    }
}

// Answers the new row's index, or -1 without touching the list: an owner-data list holds no rows
// of its own to add to, and a subitem can only be set on a row that exists.
LRESULT insertItem(HWND hwnd, ListView& v, const LVITEMW* item) {
    if (!item || ownerData(hwnd) || item->iSubItem != 0) return -1;
    ListViewModel::Row row;
    // A null text or the callback marker leaves the row without any text, as neither can be read
    // as a string.
    if ((item->mask & LVIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKW)
        row.texts.push_back(item->pszText);
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    if (item->mask & LVIF_PARAM) row.data = item->lParam;
    // Bits outside stateMask are dropped, since the caller has not vouched for them.
    if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
    // A negative position counts as 0. The model answers where the row really went, and that
    // index, not the one asked for, is what the parent and the caller get.
    std::size_t at = v.model.insertRow(static_cast<std::size_t>(std::max(0, item->iItem)), std::move(row));
    NMLISTVIEW nm{};
    nm.iItem = static_cast<int>(at);
    notifyParent(hwnd, nm.hdr, LVN_INSERTITEM);
    redraw(hwnd);
    return static_cast<LRESULT>(at);
}

// Changes only the fields named in the mask. Image and item data belong to the whole row, so they
// are ignored for a subitem above 0, and text is ignored for an owner-data list, whose parent
// holds it. The index is checked for being negative before the cast, which would turn -1 into a
// huge number.
LRESULT setItem(HWND hwnd, ListView& v, const LVITEMW* item) {
    if (!item || item->iItem < 0 || static_cast<std::size_t>(item->iItem) >= v.model.count()) return FALSE;
    auto row = static_cast<std::size_t>(item->iItem);
    auto sub = static_cast<std::size_t>(std::max(0, item->iSubItem));
    if ((item->mask & LVIF_TEXT) && !ownerData(hwnd))
        v.model.setText(row, sub, textOf(item->pszText == LPSTR_TEXTCALLBACKW ? nullptr : item->pszText));
    if ((item->mask & LVIF_IMAGE) && sub == 0) v.model.setImage(row, item->iImage);
    if ((item->mask & LVIF_PARAM) && sub == 0) v.model.setData(row, item->lParam);
    if (item->mask & LVIF_STATE) setState(hwnd, v, row, item->state, item->stateMask);
    redraw(hwnd);
    return TRUE;
}

// Fills in only the fields the mask asks for. An owner-data list asks its parent anew, once for
// the text and once for the image, instead of using what the last paint gathered. A negative
// buffer size is passed on as 0.
LRESULT getItem(HWND hwnd, ListView& v, LVITEMW* item) {
    if (!item || item->iItem < 0 || static_cast<std::size_t>(item->iItem) >= v.model.count()) return FALSE;
    auto row = static_cast<std::size_t>(item->iItem);
    auto sub = static_cast<std::size_t>(std::max(0, item->iSubItem));
    if (item->mask & LVIF_TEXT) copyText(cellText(hwnd, v, row, sub), item->pszText, static_cast<std::size_t>(std::max(0, item->cchTextMax)));
    if (item->mask & LVIF_IMAGE)
        item->iImage = ownerData(hwnd) ? askCell(hwnd, v, row, 0, LVIF_IMAGE).second : v.model.row(row)->image;
    if (item->mask & LVIF_PARAM) item->lParam = v.model.row(row)->data;
    if (item->mask & LVIF_STATE) item->state = v.model.state(row, item->stateMask);
    return TRUE;
}

// The parent is asked first, with iItem -1 for the list as a whole. Its answer decides whether it
// then hears of each row; an owner-data list skips that part whatever the answer.
LRESULT deleteAll(HWND hwnd, ListView& v) {
    NMLISTVIEW all{};
    all.iItem = -1;
    // A parent that answers TRUE wants no LVN_DELETEITEM for each row.
    bool each = notifyParent(hwnd, all.hdr, LVN_DELETEALLITEMS) == 0 && !ownerData(hwnd);
    // The rows stay in the model until the loop is over, so each notification carries the row's
    // own data, which a parent may need in order to free what it attached.
    if (each)
        for (std::size_t i = 0; i < v.model.count(); ++i) {
            NMLISTVIEW one{};
            one.iItem = static_cast<int>(i);
            one.lParam = v.model.row(i)->data;
            notifyParent(hwnd, one.hdr, LVN_DELETEITEM);
        }
    v.model.deleteAll();
    redraw(hwnd);
    return TRUE;
}

LRESULT columnMessage(HWND hwnd, ListView& v, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the insert, set and get messages pass a column here. For LVM_SETCOLUMNWIDTH the same
    // parameter is a number, so this pointer must not be followed outside those cases.
    auto* col = reinterpret_cast<LVCOLUMNW*>(lParam);
    switch (message) {
    case LVM_INSERTCOLUMNW: {
        if (!col) return -1;
        ListViewModel::Column c;
        if (col->mask & LVCF_FMT) c.format = col->fmt;
        if (col->mask & LVCF_WIDTH) c.width = col->cx;
        if (col->mask & LVCF_TEXT) c.title = textOf(col->pszText);
        // Invalidating only marks the window for a later WM_PAINT, so asking before the column
        // goes in still shows it. The same holds for LVM_DELETECOLUMN below.
        redraw(hwnd);
        return static_cast<LRESULT>(v.model.insertColumn(wParam, std::move(c)));
    }
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW: {
        // This points into the model, so writing through it changes the column itself. A number
        // that names no column gives null and the message fails.
        ListViewModel::Column* c = v.model.column(wParam);
        if (!c || !col) return FALSE;
        if (message == LVM_GETCOLUMNW) {
            if (col->mask & LVCF_FMT) col->fmt = c->format;
            if (col->mask & LVCF_WIDTH) col->cx = c->width;
            if (col->mask & LVCF_TEXT) copyText(c->title, col->pszText, static_cast<std::size_t>(std::max(0, col->cchTextMax)));
            if (col->mask & LVCF_SUBITEM) col->iSubItem = static_cast<int>(wParam);
        } else {
            if (col->mask & LVCF_FMT) c->format = col->fmt;
            if (col->mask & LVCF_WIDTH) c->width = col->cx;
            if (col->mask & LVCF_TEXT) c->title = textOf(col->pszText);
            redraw(hwnd);
        }
        return TRUE;
    }
    case LVM_DELETECOLUMN: redraw(hwnd); return v.model.deleteColumn(wParam);
    case LVM_GETCOLUMNWIDTH: {
        ListViewModel::Column* c = v.model.column(wParam);
        return c ? c->width : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        ListViewModel::Column* c = v.model.column(wParam);
        if (!c) return FALSE;
        // The width is the low word read as signed: 120 stays 120, and 0xFFFF is kept as -1, which
        // scrollLimit counts as no width.
        c->width = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
        redraw(hwnd);
        return TRUE;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Serves both reading and setting, and answers the handle that was in the slot before. A list that
// is replaced is not destroyed here: its handle goes back to the caller. A kind that is neither
// small nor state means the normal images.
LRESULT imageListMessage(HWND hwnd, ListView& v, WPARAM which, LPARAM list, bool set) {
    HIMAGELIST* slot = which == LVSIL_SMALL ? &v.smallImages : which == LVSIL_STATE ? &v.stateImages
                                                                                    : &v.normalImages;
    HIMAGELIST previous = *slot;
    if (set) {
        *slot = reinterpret_cast<HIMAGELIST>(list);
        redraw(hwnd);
    }
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT itemMessage(HWND hwnd, ListView& v, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(v.model.count());
    case LVM_SETITEMCOUNT:
        // Only an owner-data list takes its count from this message. For an ordinary list the
        // number is just a hint about its future size, and the rows stay as they are.
        if (ownerData(hwnd)) v.model.setCount(wParam);
        redraw(hwnd);
        return TRUE;
    case LVM_INSERTITEMW: return insertItem(hwnd, v, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMW: return setItem(hwnd, v, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW: return getItem(hwnd, v, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (!item) return FALSE;
        // Works on a copy because this message names the row in wParam and may leave iItem and
        // mask unset. The caller's structure stays unchanged, and the narrowed mask keeps its
        // other fields from being applied.
        LVITEMW copy = *item;
        copy.iItem = static_cast<int>(wParam);
        copy.mask = LVIF_TEXT;
        return setItem(hwnd, v, &copy);
    }
    case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        // wParam is unsigned, so a row of -1 arrives as a huge number and fails this test as well.
        if (!item || wParam >= v.model.count()) return 0;
        return static_cast<LRESULT>(copyText(cellText(hwnd, v, wParam, static_cast<std::size_t>(std::max(0, item->iSubItem))),
                                             item->pszText, static_cast<std::size_t>(std::max(0, item->cchTextMax))));
    }
    case LVM_DELETEITEM: {
        if (wParam >= v.model.count()) return FALSE;
        NMLISTVIEW nm{};
        nm.iItem = static_cast<int>(wParam);
        nm.lParam = v.model.row(wParam)->data;
        // Sent while the row is still in the model; after deleteRow the same index would name the
        // row that followed it.
        notifyParent(hwnd, nm.hdr, LVN_DELETEITEM);
        v.model.deleteRow(wParam);
        redraw(hwnd);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: return deleteAll(hwnd, v);
    case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item) return FALSE;
        long row = indexParam(wParam);
        // A row past the end is refused, but a negative one goes on as an empty optional, meaning
        // the whole list.
        if (row >= 0 && static_cast<std::size_t>(row) >= v.model.count()) return FALSE;
        setState(hwnd, v, row < 0 ? std::nullopt : std::optional<std::size_t>(row), item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE: return static_cast<LRESULT>(v.model.state(wParam, static_cast<UINT>(lParam)));
    case LVM_GETNEXTITEM: {
        // When several flags are set, selected wins over focused and above wins over below.
        // Without any of them the search runs forward over all rows.
        int flags = static_cast<int>(LOWORD(static_cast<DWORD>(lParam)));
        auto what = (flags & LVNI_SELECTED) ? ListViewModel::Next::Selected
                    : (flags & LVNI_FOCUSED) ? ListViewModel::Next::Focused : ListViewModel::Next::All;
        auto direction = (flags & LVNI_ABOVE) ? ListViewModel::Direction::Above
                         : (flags & LVNI_BELOW) ? ListViewModel::Direction::Below : ListViewModel::Direction::Forward;
        // A start of -1 must keep its sign, as it asks for a search from the beginning. The caller
        // sees -1 again when nothing matches, which ends the usual loop over selected rows.
        auto next = v.model.next(indexParam(wParam), what, direction);
        return next ? static_cast<LRESULT>(*next) : -1;
    }
    case LVM_GETSELECTEDCOUNT: return static_cast<LRESULT>(v.model.selectedCount());
    default: return columnMessage(hwnd, v, message, wParam, lParam);
    }
}

// Runs at WM_NCDESTROY, the last message a window gets, when no later message can need the images.
void destroy(HWND hwnd, ListView& v) {
    // A list that does not share its image lists owns them (the system list survives any attempt).
    if (!hasStyle(hwnd, LVS_SHAREIMAGELISTS))
        for (HIMAGELIST l : {v.smallImages, v.normalImages, v.stateImages})
            if (l) ImageList_Destroy(l);
}

LRESULT viewMessage(HWND hwnd, ListView& v, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Tells a dialog to leave the arrow keys and characters to the list; otherwise the arrows
    // would move the focus between the dialog's controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: return onKeyDown(hwnd, v, wParam);
    // The model must know from the start whether it holds rows or only counts them, so it is built
    // anew here, once the window's style can be read.
    case WM_CREATE: v.model = ListViewModel(ownerData(hwnd)); return 0;
    case WM_NCDESTROY: destroy(hwnd, v); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: notifyFocus(hwnd, message); return 0;
    case WM_PAINT: paint(hwnd, v); return 0;
    case WM_SIZE: redraw(hwnd); return 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = v.extendedStyle;
        // A mask of 0 means all bits. From an old style of 0x4, the value 0x20 with mask 0 gives
        // 0x20, while with mask 0x20 it gives 0x24, keeping the bit outside the mask.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        v.extendedStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // The model keeps the check state of the rows, so it has to hear when check boxes are
        // turned on or off.
        v.model.setCheckBoxes((v.extendedStyle & LVS_EX_CHECKBOXES) != 0);
        redraw(hwnd);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(v.extendedStyle);
    case LVM_SETIMAGELIST: return imageListMessage(hwnd, v, wParam, lParam, true);
    case LVM_GETIMAGELIST: return imageListMessage(hwnd, v, wParam, 0, false);
    case LVM_GETTOPINDEX: return static_cast<LRESULT>(v.model.topIndex());
    case LVM_GETCOUNTPERPAGE: return static_cast<LRESULT>(perPage(hwnd));
    case LVM_ENSUREVISIBLE:
        if (wParam >= v.model.count()) return FALSE;
        ensureVisible(hwnd, v, wParam);
        return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: redraw(hwnd); return TRUE;
    default: return itemMessage(hwnd, v, message, wParam, lParam);
    }
}

// An ordinary list is read straight from the model and is up to date even before the next paint.
// An owner-data list is described from its last paint, so that reading the state sends nothing to
// the parent; rows that have since dropped off the end are left out.
nlohmann::json describeRows(HWND hwnd, const ListView& v) {
    nlohmann::json rows = nlohmann::json::array();
    const LONG width = clientSize(hwnd).cx;
    auto rowJson = [&](std::size_t index, const std::vector<std::u16string>& texts, int image) {
        nlohmann::json subItems = nlohmann::json::array();
        for (std::size_t c = 1; c < texts.size(); ++c) subItems.push_back(toUtf8(texts[c]));
        // With row 5 at the top, row 7 lies in slot 2. Rows from an earlier paint may lie above
        // the present top; they get slot 0, as the unsigned subtraction would wrap around.
        const std::size_t shown = index >= v.model.topIndex() ? index - v.model.topIndex() : 0;
        rows.push_back({{"index", index},
                        {"rect", rowRect(shown, headerHeight(hwnd), kRowHeight, width)},
                        {"text", texts.empty() ? std::string() : toUtf8(texts[0])},
                        {"subItems", std::move(subItems)},
                        {"image", image},
                        {"selected", v.model.state(index, LVIS_SELECTED) != 0},
                        {"focused", v.model.state(index, LVIS_FOCUSED) != 0},
                        {"checked", v.model.checked(index)}});
    };
    if (ownerData(hwnd)) {
        for (const ShownRow& r : v.shown)
            if (r.index < v.model.count()) rowJson(r.index, r.texts, r.image);
        return rows;
    }
    std::size_t first = v.model.topIndex();
    std::size_t last = std::min(v.model.count(), first + rowsTouched(hwnd));
    std::size_t columns = std::max<std::size_t>(1, v.model.columns().size());
    for (std::size_t i = first; i < last; ++i) {
        std::vector<std::u16string> texts;
        for (std::size_t c = 0; c < columns; ++c) texts.push_back(v.model.text(i, c));
        rowJson(i, texts, v.model.row(i)->image);
    }
    return rows;
}

} // namespace

// The window's ListView is looked up by runControl and handed to viewMessage, so the handlers work
// on a reference and never search the map themselves.
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return runControl(views(), hwnd, message, wParam, lParam, true,
                      [&](ListView& v) { return viewMessage(hwnd, v, message, wParam, lParam); });
}

void registerClass() {
    registerControlClass(WC_LISTVIEW, proc);
    inspect::registerDescriber(WC_LISTVIEW, [](HWND hwnd, nlohmann::json& state) {
        // The shared pointer keeps the state alive while it is described. A window without state
        // adds nothing to the JSON.
        std::shared_ptr<ListView> v = views().find(hwnd);
        if (!v) return;
        nlohmann::json columns = nlohmann::json::array();
        for (const auto& c : v->model.columns())
            columns.push_back({{"text", toUtf8(c.title)},
                               {"width", c.width},
                               {"format", c.format == LVCFMT_RIGHT ? "right" : c.format == LVCFMT_CENTER ? "center" : "left"}});
        state["columns"] = std::move(columns);
        state["count"] = v->model.count();
        state["topIndex"] = v->model.topIndex();
        // Counts whole rows, so "rows" below may hold one more: the row cut off at the bottom
        // edge.
        state["rowsShown"] = perPage(hwnd);
        state["headerHeight"] = headerHeight(hwnd);
        state["rowHeight"] = kRowHeight;
        // The stored offset is only corrected by the next Left or Right, so it can exceed the
        // limit once columns shrink or the list widens. A stored 72 with a limit of 40 is reported
        // as 40.
        state["scrollX"] = std::min(v->scrollX, scrollLimit(hwnd, *v));
        state["ownerData"] = ownerData(hwnd);
        state["checkboxes"] = (v->extendedStyle & LVS_EX_CHECKBOXES) != 0;
        state["fullRowSelect"] = (v->extendedStyle & LVS_EX_FULLROWSELECT) != 0;
        // The names by which a row's "image" number is looked up. The value is null both when no
        // list is set and when the handle names none.
        if (auto list = v->smallImages ? ImageLists::instance().list(v->smallImages) : std::nullopt)
            state["smallImages"] = list->images;
        else
            state["smallImages"] = nullptr;
        state["rows"] = describeRows(hwnd, *v);
    });
}

} // namespace ce::ui::ListViewControl
