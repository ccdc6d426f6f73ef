/*
 * Runs the tree view window class on top of a TreeViewModel kept per window. proc finds the
 * window's TreeView, brings the check box setting in line with the style and passes the message to
 * treeMessage, whose handlers turn item handles into model ids, change the model, notify the
 * parent and request a repaint. Selecting and expanding ask the parent first and go on only if it
 * answers 0. The first visible item is shared state: scrollToSelection adjusts it after changes
 * that can move the selection out of view. A describer turns the same state into JSON.
 */
#include "ui/controls/TreeViewControl.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/ImageLists.h"
#include "ui/controls/TextCompare.h"
#include "ui/controls/TreeViewModel.h"
#include "ui/controls/Utf8.h"
#include "ui/gdi/DeviceGeometry.h"

#include <algorithm>
#include <functional>

namespace ce::ui::TreeViewControl {
namespace {

using Id = TreeViewModel::ItemId;
constexpr int kItemHeight = kSmallIconSize + 1;

// State of one tree window. The top row is remembered as an item id and not as a row number, so it
// stays on the same item when rows above it come or go; deleteItem has to replace it when that
// item is erased.
struct TreeView {
    TreeViewModel model;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    Id firstVisible = TreeViewModel::kNone;
};

PerWindow<TreeView>& trees() {
    static PerWindow<TreeView> all;
    return all;
}

// The handle is just the id as a number, not a pointer to be followed. kNone becomes the null
// handle, which is how "no item" reaches callers.
HTREEITEM handleOf(Id id) { return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(id)); }

// A handle of this tree's items, or kNone for the special handles and anything else.
Id idOf(HTREEITEM h) {
    // Read as signed, TVI_ROOT, TVI_FIRST, TVI_LAST and TVI_SORT are negative and so fall out here
    // with null. Only the range is tested; whether the item still exists is for model.item to
    // tell.
    auto v = reinterpret_cast<std::intptr_t>(h);
    return v > 0 && v <= 0xFFFFFFFF ? static_cast<Id>(v) : TreeViewModel::kNone;
}

std::size_t visibleCount(HWND hwnd) {
    // Counts whole rows only. The minimum of 1 matters to scrollToSelection: with 0 rows its top
    // would land one past the selection, possibly beyond the last shown item.
    return static_cast<std::size_t>(std::max<LONG>(1, clientSize(hwnd).cy / kItemHeight));
}

void syncCheckBoxes(HWND hwnd, TreeView& t) { t.model.setCheckBoxes(hasStyle(hwnd, TVS_CHECKBOXES)); }

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Builds the item part of a notification. The text is left out, and the mask says so; a parent
// that wants it must ask with TVM_GETITEMW.
TVITEMW itemRecord(const TreeViewModel& model, Id id) {
    TVITEMW r{};
    const TreeViewModel::Item* i = model.item(id);
    r.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    r.hItem = handleOf(id);
    // With no such item, as when nothing was selected before, the record carries the handle and
    // zeros.
    if (!i) return r;
    r.state = i->state;
    r.stateMask = 0xFFFF;
    r.iImage = i->image;
    r.iSelectedImage = i->selectedImage;
    r.cChildren = model.expandable(id) ? 1 : 0;
    r.lParam = i->data;
    return r;
}

// Keeps the selection in view: the first visible item follows it.
void scrollToSelection(HWND hwnd, TreeView& t) {
    std::vector<Id> shown = t.model.visibleItems();
    if (shown.empty()) {
        t.firstVisible = TreeViewModel::kNone;
        return;
    }
    // An id that is not among the shown items gives shown.size(), which the checks below treat as
    // "not found".
    auto pos = [&](Id id) { return static_cast<std::size_t>(std::find(shown.begin(), shown.end(), id) - shown.begin()); };
    std::size_t top = pos(t.firstVisible);
    // The old top row may have been erased or hidden under a collapsed item; the list then starts
    // from its first row.
    if (top >= shown.size()) top = 0;
    std::size_t sel = pos(t.model.selection());
    std::size_t rows = visibleCount(hwnd);
    // Moves as little as needed. With 5 rows, top 2 and the selection at 9, top becomes 5 and rows
    // 5 to 9 show; with the selection at 1, top becomes 1. Without a shown selection the top
    // stays.
    if (sel < shown.size()) {
        if (sel < top) top = sel;
        else if (sel >= top + rows) top = sel - rows + 1;
    }
    t.firstVisible = shown[top];
}

// Changes the selection in a fixed order: ask the parent, open the ancestors, select, scroll,
// report. An id of kNone clears the selection. Selecting the current item again succeeds without
// any notification.
bool selectItem(HWND hwnd, TreeView& t, Id id, UINT cause) {
    Id old = t.model.selection();
    if (id == old) return true;
    NMTREEVIEWW nm{};
    nm.action = cause;
    nm.itemOld = itemRecord(t.model, old);
    nm.itemNew = itemRecord(t.model, id);
    // A refusal leaves before anything has changed, so there is nothing to undo.
    if (notifyParent(hwnd, nm.hdr, TVN_SELCHANGINGW) != 0) return false;
    // A selected item is always shown: its ancestors open (without asking, as the selection demands it).
    for (Id p = t.model.parent(id); p != TreeViewModel::kNone; p = t.model.parent(p)) t.model.setExpanded(p, true);
    // The ancestors had to be opened first: scrollToSelection looks the item up among the visible
    // ones and would not find it under a collapsed parent.
    t.model.select(id);
    scrollToSelection(hwnd, t);
    // The records are built anew because selecting may have changed the state bits that the first
    // pair holds.
    NMTREEVIEWW done{};
    done.action = cause;
    done.itemOld = itemRecord(t.model, old);
    done.itemNew = itemRecord(t.model, id);
    notifyParent(hwnd, done.hdr, TVN_SELCHANGEDW);
    redraw(hwnd);
    return true;
}

// Climbs from the item to the top level. An item does not contain itself, so deleteItem tests for
// equality separately.
bool contains(const TreeViewModel& model, Id ancestor, Id id) {
    for (Id at = model.parent(id); at != TreeViewModel::kNone; at = model.parent(at))
        if (at == ancestor) return true;
    return false;
}

// TVM_EXPAND: the parent hears the request first and may refuse it with a nonzero answer.
LRESULT expand(HWND hwnd, TreeView& t, Id id, UINT code) {
    const TreeViewModel::Item* item = t.model.item(id);
    if (!item) return FALSE;
    // TVE_TOGGLE is TVE_COLLAPSE and TVE_EXPAND together (1 | 2), so as a mask it keeps the action
    // and drops extra flags such as TVE_COLLAPSERESET.
    UINT action = code & TVE_TOGGLE;
    // Taken now, before the parent is asked; its handler may change the tree, so the steps after
    // that look the item up by id again.
    bool expanded = (item->state & TreeViewModel::kExpanded) != 0;
    if (action == TVE_TOGGLE) action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == TVE_EXPAND && !t.model.expandable(id)) return FALSE;
    // An item already in the wanted state succeeds without notifying. A collapse with reset goes
    // on even when the item is collapsed, because its children must still be removed.
    if ((action == TVE_EXPAND) == expanded && !(code & TVE_COLLAPSERESET)) return TRUE;
    NMTREEVIEWW nm{};
    nm.action = action;
    nm.itemNew = itemRecord(t.model, id);
    if (notifyParent(hwnd, nm.hdr, TVN_ITEMEXPANDINGW) != 0) return FALSE;
    // The parent may have filled or emptied the item meanwhile; it may even have deleted it.
    if (!t.model.item(id)) return FALSE;
    if (action == TVE_EXPAND) {
        t.model.setExpanded(id, true);
    } else {
        t.model.setExpanded(id, false);
        if (code & TVE_COLLAPSERESET) {
            // Asks for the first child anew each time, since the one just erased can no longer
            // lead to its sibling.
            for (Id c = t.model.child(id); c != TreeViewModel::kNone; c = t.model.child(id)) t.model.erase(c);
            // With the children gone, the item counts as not yet expanded, so the next expansion
            // is a first one again.
            t.model.item(id)->state &= ~TreeViewModel::kExpandedOnce;
        }
        // A selection hidden by the collapse moves up to the collapsed item, through the usual
        // question to the parent.
        if (contains(t.model, id, t.model.selection())) selectItem(hwnd, t, id, TVC_UNKNOWN);
    }
    NMTREEVIEWW done{};
    done.action = action;
    done.itemNew = itemRecord(t.model, id);
    notifyParent(hwnd, done.hdr, TVN_ITEMEXPANDEDW);
    scrollToSelection(hwnd, t);
    redraw(hwnd);
    return TRUE;
}

LRESULT insertItem(HWND hwnd, TreeView& t, const TVINSERTSTRUCTW* insert) {
    if (!insert) return 0;
    syncCheckBoxes(hwnd, t);
    // Null and TVI_ROOT both mean the top level.
    Id parent = insert->hParent == TVI_ROOT || !insert->hParent ? TreeViewModel::kNone : idOf(insert->hParent);
    // A parent handle that is neither of these and cannot be an id is an error, not a request for
    // the top level.
    if (parent == TreeViewModel::kNone && insert->hParent && insert->hParent != TVI_ROOT) return 0;
    auto place = TreeViewModel::Place::After;
    // The sibling passed to insert below matters only for After; the special handles turn into
    // kNone there. A null insert position means last.
    if (insert->hInsertAfter == TVI_FIRST) place = TreeViewModel::Place::First;
    else if (insert->hInsertAfter == TVI_LAST || !insert->hInsertAfter) place = TreeViewModel::Place::Last;
    else if (insert->hInsertAfter == TVI_SORT) place = TreeViewModel::Place::Sort;
    const TVITEMW& in = insert->item;
    TreeViewModel::Item item;
    // A callback text is only a marker and must not be read as a string, so the item keeps an
    // empty text.
    if ((in.mask & TVIF_TEXT) && in.pszText && in.pszText != LPSTR_TEXTCALLBACKW) item.text = in.pszText;
    if (in.mask & TVIF_IMAGE) item.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE) item.selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_CHILDREN) item.childrenFlag = in.cChildren;
    if (in.mask & TVIF_PARAM) item.data = in.lParam;
    if (in.mask & TVIF_STATE) item.state = in.state & in.stateMask;
    Id id = t.model.insert(parent, place, idOf(insert->hInsertAfter), std::move(item));
    // The first item put into an empty tree gives it a top row; later insertions leave the top
    // where it is.
    if (t.firstVisible == TreeViewModel::kNone) t.firstVisible = t.model.root();
    redraw(hwnd);
    return reinterpret_cast<LRESULT>(handleOf(id));
}

LRESULT deleteItem(HWND hwnd, TreeView& t, HTREEITEM h) {
    // Null or TVI_ROOT deletes the whole tree; kNone stands for that from here on.
    Id id = h == TVI_ROOT || !h ? TreeViewModel::kNone : idOf(h);
    if (id == TreeViewModel::kNone && h && h != TVI_ROOT) return FALSE;
    if (id != TreeViewModel::kNone && !t.model.item(id)) return FALSE;
    // The parent hears of each item while it still exists, children first.
    std::vector<Id> doomed;
    // Gathers the branch before anyone is notified, each item after its children: A with children
    // B and C gives B, C, A.
    std::function<void(Id)> collect = [&](Id at) {
        for (Id c = at == TreeViewModel::kNone ? t.model.root() : t.model.child(at); c; c = t.model.next(c)) collect(c);
        if (at != TreeViewModel::kNone) doomed.push_back(at);
    };
    collect(id);
    for (Id d : doomed) {
        NMTREEVIEWW nm{};
        nm.itemOld = itemRecord(t.model, d);
        notifyParent(hwnd, nm.hdr, TVN_DELETEITEMW);
    }
    // Must be worked out before the erase, which takes away the parent links that contains climbs.
    bool selectionGoes = t.model.selection() != TreeViewModel::kNone &&
                         (id == TreeViewModel::kNone || t.model.selection() == id || contains(t.model, id, t.model.selection()));
    Id fallback = id == TreeViewModel::kNone ? TreeViewModel::kNone : t.model.parent(id);
    t.model.erase(id);
    // The selection passes to the deleted item's parent. A top-level item has none, so no
    // replacement is chosen here.
    if (selectionGoes && fallback != TreeViewModel::kNone) selectItem(hwnd, t, fallback, TVC_UNKNOWN);
    if (!t.model.item(t.firstVisible)) t.firstVisible = t.model.root();
    scrollToSelection(hwnd, t);
    redraw(hwnd);
    return TRUE;
}

LRESULT getItem(TreeView& t, TVITEMW* out) {
    if (!out) return FALSE;
    Id id = idOf(out->hItem);
    const TreeViewModel::Item* i = t.model.item(id);
    if (!i) return FALSE;
    // A negative cchTextMax counts as no room instead of turning into a huge unsigned size.
    if (out->mask & TVIF_TEXT) copyText(i->text, out->pszText, static_cast<std::size_t>(std::max(0, out->cchTextMax)));
    if (out->mask & TVIF_IMAGE) out->iImage = i->image;
    if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = i->selectedImage;
    // Answers whether the item can be expanded, not the raw flag the caller once stored.
    if (out->mask & TVIF_CHILDREN) out->cChildren = t.model.expandable(id) ? 1 : 0;
    if (out->mask & TVIF_PARAM) out->lParam = i->data;
    // Only the bits the caller named in stateMask are returned.
    if (out->mask & TVIF_STATE) out->state = i->state & out->stateMask;
    return TRUE;
}

LRESULT setItem(HWND hwnd, TreeView& t, const TVITEMW* in) {
    if (!in) return FALSE;
    Id id = idOf(in->hItem);
    TreeViewModel::Item* i = t.model.item(id);
    if (!i) return FALSE;
    // A callback marker leaves the stored text as it was.
    if ((in->mask & TVIF_TEXT) && in->pszText != LPSTR_TEXTCALLBACKW) i->text = textOf(in->pszText);
    if (in->mask & TVIF_IMAGE) i->image = in->iImage;
    if (in->mask & TVIF_SELECTEDIMAGE) i->selectedImage = in->iSelectedImage;
    if (in->mask & TVIF_CHILDREN) i->childrenFlag = in->cChildren;
    if (in->mask & TVIF_PARAM) i->data = in->lParam;
    if (in->mask & TVIF_STATE) {
        // Selection and expansion follow their own messages; the rest of the state is the caller's.
        UINT mask = in->stateMask & ~(TreeViewModel::kSelected | TreeViewModel::kExpanded);
        i->state = (i->state & ~mask) | (in->state & mask);
    }
    redraw(hwnd);
    return TRUE;
}

LRESULT nextItem(const TreeView& t, UINT code, HTREEITEM h) {
    Id id = idOf(h);
    Id out = TreeViewModel::kNone;
    switch (code) {
    case TVGN_ROOT: out = t.model.root(); break;
    case TVGN_NEXT: out = t.model.next(id); break;
    case TVGN_PREVIOUS: out = t.model.previous(id); break;
    case TVGN_PARENT: out = t.model.parent(id); break;
    // For null or TVI_ROOT the "child" is the first top-level item, so callers can walk the whole
    // tree starting from the root handle.
    case TVGN_CHILD: out = id == TreeViewModel::kNone && (h == TVI_ROOT || !h) ? t.model.root() : t.model.child(id); break;
    case TVGN_FIRSTVISIBLE: out = t.firstVisible; break;
    case TVGN_NEXTVISIBLE: out = t.model.nextVisible(id); break;
    case TVGN_PREVIOUSVISIBLE: out = t.model.previousVisible(id); break;
    case TVGN_CARET: out = t.model.selection(); break;
    // An unknown code answers the null handle, as does a step that finds no item.
    default: break;
    }
    return reinterpret_cast<LRESULT>(handleOf(out));
}

LRESULT onKeyDown(HWND hwnd, TreeView& t, WPARAM key) {
    NMTVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(key);
    // The parent hears of every key before it acts, and its answer is not used.
    notifyParent(hwnd, kd.hdr, TVN_KEYDOWN);
    // Read after the notification, because the parent's handler may have moved the selection.
    Id sel = t.model.selection();
    switch (key) {
    case VK_UP:
    case VK_DOWN: {
        // With nothing selected, either arrow starts at the first top-level item. At the ends
        // there is no next item and the selection stays.
        Id next = sel == TreeViewModel::kNone ? t.model.root()
                  : key == VK_UP              ? t.model.previousVisible(sel)
                                              : t.model.nextVisible(sel);
        if (next != TreeViewModel::kNone) selectItem(hwnd, t, next, TVC_BYKEYBOARD);
        return 0;
    }
    case VK_RIGHT:
        if (sel == TreeViewModel::kNone) return 0;
        // Right opens a collapsed item and, on an open one, steps to its first child; so from a
        // collapsed item the first press opens and the second descends.
        if (!(t.model.item(sel)->state & TreeViewModel::kExpanded)) expand(hwnd, t, sel, TVE_EXPAND);
        else if (Id c = t.model.child(sel)) selectItem(hwnd, t, c, TVC_BYKEYBOARD);
        return 0;
    case VK_LEFT:
        if (sel == TreeViewModel::kNone) return 0;
        // Left mirrors this: it closes an open item, otherwise it moves to the parent. On a
        // collapsed top-level item it does nothing.
        if (t.model.item(sel)->state & TreeViewModel::kExpanded) expand(hwnd, t, sel, TVE_COLLAPSE);
        else if (Id p = t.model.parent(sel)) selectItem(hwnd, t, p, TVC_BYKEYBOARD);
        return 0;
    case VK_SPACE:
        if (sel != TreeViewModel::kNone && t.model.checkBoxes()) {
            UINT& state = t.model.item(sel)->state;
            bool checked = (state & TVIS_STATEIMAGEMASK) == TreeViewModel::kChecked;
            // Replaces only the state image bits, so selection and expansion survive. No
            // notification of its own follows; the parent has seen just the key-down.
            state = (state & ~TVIS_STATEIMAGEMASK) | (checked ? TreeViewModel::kUnchecked : TreeViewModel::kChecked);
            redraw(hwnd);
        }
        return 0;
    case VK_RETURN: {
        NMHDR h{};
        notifyParent(hwnd, h, NM_RETURN);
        return 0;
    }
    default: return DefWindowProcW(hwnd, WM_KEYDOWN, key, 0);
    }
}

LRESULT treeMessage(HWND hwnd, TreeView& t, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: return onKeyDown(hwnd, t, wParam);
    case WM_CREATE:
    case WM_NCDESTROY: return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: notifyFocus(hwnd, message); return 0;
    // A smaller window shows fewer rows, which could leave the selection below the edge.
    case WM_SIZE: scrollToSelection(hwnd, t); redraw(hwnd); return 0;
    case TVM_INSERTITEMW: return insertItem(hwnd, t, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
    case TVM_DELETEITEM: return deleteItem(hwnd, t, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_EXPAND: return expand(hwnd, t, idOf(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam));
    case TVM_GETITEMW: return getItem(t, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW: return setItem(hwnd, t, reinterpret_cast<const TVITEMW*>(lParam));
    case TVM_GETNEXTITEM: return nextItem(t, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam));
    case TVM_SELECTITEM: {
        Id id = idOf(reinterpret_cast<HTREEITEM>(lParam));
        // A null handle passes and clears the selection; any other handle must name an existing
        // item.
        if (lParam && !t.model.item(id)) return FALSE;
        // Sets the top row directly and leaves the selection alone.
        if (wParam == TVGN_FIRSTVISIBLE) {
            t.firstVisible = id;
            redraw(hwnd);
            return TRUE;
        }
        return selectItem(hwnd, t, id, TVC_UNKNOWN);
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(t.model.count());
    case TVM_GETVISIBLECOUNT: return static_cast<LRESULT>(visibleCount(hwnd));
    case TVM_SETIMAGELIST:
    case TVM_GETIMAGELIST: {
        // Any list type other than TVSIL_STATE means the normal images. Both messages answer the
        // handle held before the call; only the set message replaces it.
        HIMAGELIST& slot = wParam == TVSIL_STATE ? t.stateImages : t.normalImages;
        HIMAGELIST previous = slot;
        if (message == TVM_SETIMAGELIST) {
            slot = reinterpret_cast<HIMAGELIST>(lParam);
            redraw(hwnd);
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_ENSUREVISIBLE: {
        Id id = idOf(reinterpret_cast<HTREEITEM>(lParam));
        if (!t.model.item(id)) return FALSE;
        // Opens collapsed ancestors from the nearest upwards through expand, so the parent is
        // asked about each one, unlike in selectItem.
        for (Id p = t.model.parent(id); p; p = t.model.parent(p))
            if (!(t.model.item(p)->state & TreeViewModel::kExpanded)) expand(hwnd, t, p, TVE_EXPAND);
        return TRUE;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

nlohmann::json describeItems(const TreeView& t, Id first) {
    nlohmann::json out = nlohmann::json::array();
    for (Id id = first; id != TreeViewModel::kNone; id = t.model.next(id)) {
        const TreeViewModel::Item* i = t.model.item(id);
        // Decides whether the recursion goes deeper: a collapsed item reports an empty children
        // array, even when hasChildren is true.
        bool expanded = (i->state & TreeViewModel::kExpanded) != 0;
        out.push_back({{"handle", id},
                       {"text", toUtf8(i->text)},
                       {"image", i->image},
                       {"selectedImage", i->selectedImage},
                       {"expanded", expanded},
                       {"hasChildren", t.model.expandable(id)},
                       {"expandedOnce", (i->state & TreeViewModel::kExpandedOnce) != 0},
                       {"selected", t.model.selection() == id},
                       {"checked", (i->state & TVIS_STATEIMAGEMASK) == TreeViewModel::kChecked},
                       {"children", expanded ? describeItems(t, t.model.child(id)) : nlohmann::json::array()}});
    }
    return out;
}

// The rows on screen, firstVisible first: each item's handle, its depth below the top level and its row.
nlohmann::json describeShown(HWND hwnd, const TreeView& t) {
    nlohmann::json shown = nlohmann::json::array();
    const LONG width = clientSize(hwnd).cx;
    std::size_t n = 0;
    // Stops at the page size or at the last visible item, whichever comes first; n doubles as the
    // row number for the rectangle.
    for (Id id = t.firstVisible; id != TreeViewModel::kNone && n < visibleCount(hwnd); id = t.model.nextVisible(id), ++n) {
        int level = 0;
        // Counts the ancestors: a top-level item has level 0, its grandchild level 2.
        for (Id up = t.model.parent(id); up != TreeViewModel::kNone; up = t.model.parent(up)) ++level;
        shown.push_back({{"handle", id}, {"level", level}, {"rect", rowRect(n, 0, kItemHeight, width)}});
    }
    return shown;
}

} // namespace

LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return runControl(trees(), hwnd, message, wParam, lParam, false, [&](TreeView& t) {
        // TVS_CHECKBOXES may arrive after creation through SetWindowLongW.
        syncCheckBoxes(hwnd, t);
        return treeMessage(hwnd, t, message, wParam, lParam);
    });
}

void registerClass() {
    registerControlClass(WC_TREEVIEW, proc);
    inspect::registerDescriber(WC_TREEVIEW, [](HWND hwnd, nlohmann::json& state) {
        std::shared_ptr<TreeView> t = trees().find(hwnd);
        // A window without tree data adds nothing to the state.
        if (!t) return;
        state["items"] = describeItems(*t, t->model.root());
        // Gives null for "no item", so readers need not know the id that stands for it.
        auto handleJson = [](Id id) { return id ? nlohmann::json(id) : nlohmann::json(nullptr); };
        state["selection"] = handleJson(t->model.selection());
        state["firstVisible"] = handleJson(t->firstVisible);
        state["visibleCount"] = visibleCount(hwnd);
        state["itemHeight"] = kItemHeight;
        state["shown"] = describeShown(hwnd, *t);
        state["checkboxes"] = hasStyle(hwnd, TVS_CHECKBOXES);
        // Null both when no list was set and when the handle no longer leads to one. Only the
        // normal images are reported.
        if (auto list = t->normalImages ? ImageLists::instance().list(t->normalImages) : std::nullopt)
            state["imageList"] = list->images;
        else
            state["imageList"] = nullptr;
    });
}

} // namespace ce::ui::TreeViewControl
