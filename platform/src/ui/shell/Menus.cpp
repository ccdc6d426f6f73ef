// The menu calls over the device's menu table.
#include "ui/shell/Menu.h"
#include "ui/shell/ResourceTable.h"

#include <ce/errors.h>
#include <ce/menus.h>

#include <algorithm>

using ce::shell::MenuItemKind;
using ce::shell::MenuTable;

namespace {

// All bits set, so a missing item differs from a previous state of 0.
constexpr DWORD NO_SUCH_ITEM = static_cast<DWORD>(-1);

// Sets the bad-handle error itself, so callers just return FALSE and keep their own error code for
// a missing item.
bool validMenu(HMENU menu) {
    if (MenuTable::instance().find(menu)) return true;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return false;
}

} // namespace

HMENU CreateMenu() { return MenuTable::instance().create(false); }
HMENU CreatePopupMenu() { return MenuTable::instance().create(true); }

BOOL DestroyMenu(HMENU menu) {
    if (MenuTable::instance().destroy(menu)) return TRUE;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
}

// A name that is not a resource id and an id without a menu template fail alike, with the same
// error.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    auto id = ce::shell::resourceId(name);
    const ce::MenuTemplate* t = id ? ce::shell::findMenu(instance, *id) : nullptr;
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return MenuTable::instance().createFrom(*t, false);
}

HMENU GetSubMenu(HMENU menu, int position) {
    auto& table = MenuTable::instance();
    auto l = table.lock();
    // Checked before the cast, which would turn -1 into a huge unsigned position.
    if (position < 0) return nullptr;
    // The table lock is held from the lookup until the item has been read, as in the other calls
    // here that use a located item.
    auto ref = table.locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return ref ? ref->item().submenu : nullptr;
}

int GetMenuItemCount(HMENU menu) {
    auto& table = MenuTable::instance();
    auto l = table.lock();
    ce::shell::Menu* m = table.find(menu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(m->items.size());
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    if (!validMenu(menu)) return FALSE;
    // Position -1 counted by position means the end of the menu, so MF_BYPOSITION is forced
    // whatever the caller passed.
    return MenuTable::instance().insert(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrPopup, text)
               ? TRUE
               : FALSE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    if (!validMenu(menu)) return FALSE;
    if (MenuTable::instance().insert(menu, position, flags, idOrPopup, text)) return TRUE;
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    if (!validMenu(menu)) return FALSE;
    // Win32 has DeleteMenu destroy the popup an item opens, while RemoveMenu leaves it usable; the
    // last argument is all that differs between the two here.
    if (MenuTable::instance().remove(menu, position, flags, true)) return TRUE;
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    if (!validMenu(menu)) return FALSE;
    if (MenuTable::instance().remove(menu, position, flags, false)) return TRUE;
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags) {
    auto& table = MenuTable::instance();
    auto l = table.lock();
    auto ref = table.locate(menu, item, flags);
    if (!ref) {
        // Empties the buffer so that a caller ignoring the 0 result does not read stale text.
        if (text && maxCount > 0) text[0] = 0;
        return 0;
    }
    const std::u16string& s = ref->item().text;
    // Without a usable buffer the answer is the full length, which lets a caller size one first.
    if (!text || maxCount <= 0) return static_cast<int>(s.size());
    // The count leaves out the terminator: for "Options" and maxCount 5, four characters are
    // copied and 4 is returned.
    int count = static_cast<int>(std::min<std::size_t>(s.size(), static_cast<std::size_t>(maxCount - 1)));
    std::copy_n(s.data(), count, text);
    text[count] = 0;
    return count;
}

// Fills only the fields that fMask asks for and leaves the rest of the structure as the caller set
// it.
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& table = MenuTable::instance();
    auto l = table.lock();
    auto ref = table.locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!ref) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const ce::shell::MenuItem& found = ref->item();
    if (info->fMask & MIIM_STATE)
        info->fState = (found.grayed ? MFS_GRAYED : MFS_ENABLED) | (found.checked ? MFS_CHECKED : 0u);
    if (info->fMask & MIIM_ID) info->wID = found.id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = found.submenu;
    if (info->fMask & MIIM_DATA) info->dwItemData = found.data;
    if (info->fMask & MIIM_TYPE) {
        info->fType = found.kind == MenuItemKind::Separator ? MFT_SEPARATOR : MFT_STRING;
        if (found.radio) info->fType |= MFT_RADIOCHECK;
        // The test for cch above 0 also keeps the unsigned cch - 1 from wrapping. A separator
        // leaves the text buffer untouched.
        if (found.kind != MenuItemKind::Separator && info->dwTypeData && info->cch > 0) {
            UINT count = std::min<UINT>(static_cast<UINT>(found.text.size()), info->cch - 1);
            std::copy_n(found.text.data(), count, info->dwTypeData);
            info->dwTypeData[count] = 0;
        }
        // On input cch is the buffer's capacity, on output the full text length, even if the copy
        // was cut or there was no buffer. "Options" with cch 5 copies "Opti" and sets cch to 7, so
        // it must be written after the copy.
        info->cch = static_cast<UINT>(found.text.size());
    }
    return TRUE;
}

namespace {

// EnableMenuItem and CheckMenuItem: set one state flag of an item and answer its previous value.
DWORD setItemState(HMENU menu, UINT item, UINT flags, bool ce::shell::MenuItem::*field, UINT setBits, UINT stateBit) {
    auto& table = MenuTable::instance();
    auto l = table.lock();
    // The flags also carry the new state, so only the by-position bit is passed on to the lookup.
    auto ref = table.locate(menu, item, flags & MF_BYPOSITION);
    if (!ref) return NO_SUCH_ITEM;
    ce::shell::MenuItem& found = ref->item();
    // Read before the next line overwrites it, since callers get the old state back.
    const DWORD previous = found.*field ? stateBit : 0;
    found.*field = (flags & setBits) != 0;
    // An item no longer checked is no longer one of a radio group's.
    if (!found.checked) found.radio = false;
    return previous;
}

} // namespace

DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    // Disabled and grayed are one state here: either flag sets it, and the previous state is
    // reported as MF_GRAYED. MF_ENABLED has neither bit and so clears it.
    return setItemState(menu, item, enable, &ce::shell::MenuItem::grayed, MF_GRAYED | MF_DISABLED, MF_GRAYED);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    return setItemState(menu, item, check, &ce::shell::MenuItem::checked, MF_CHECKED, MF_CHECKED);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    if (!validMenu(menu)) return FALSE;
    // The handle was checked above, so a failure here is reported as a missing item.
    if (MenuTable::instance().checkRadio(menu, first, last, check, flags)) return TRUE;
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
}
