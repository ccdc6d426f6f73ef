// Property sheet pages as the sheet sees them before and after their windows exist.
#include "ui/shell/PropertySheetPages.h"

#include "ui/shell/ResourceTable.h"

#include <ce/errors.h>

#include <cstring>
#include <map>
#include <mutex>

namespace ce::shell {
namespace {

constexpr std::uintptr_t FIRST_PAGE_HANDLE = 0x3000;

std::mutex mutex;
// Handles are counted up and serve as map keys, not addresses, so a destroyed page's handle is not
// handed to the next page.
std::uintptr_t nextHandle = FIRST_PAGE_HANDLE;
// The callers hold the mutex while they use this map.
std::map<std::uintptr_t, std::shared_ptr<PropertyPage>>& pages() {
    static std::map<std::uintptr_t, std::shared_ptr<PropertyPage>> map;
    return map;
}

} // namespace

// The shared pointer keeps the page alive for the caller even if its handle is destroyed
// meanwhile.
std::shared_ptr<PropertyPage> findPropertyPage(HPROPSHEETPAGE handle) {
    std::lock_guard lock(mutex);
    auto it = pages().find(reinterpret_cast<std::uintptr_t>(handle));
    return it == pages().end() ? nullptr : it->second;
}

std::u16string pageTitle(PropertyPage& page) {
    PROPSHEETPAGEW* p = page.page();
    if ((p->dwFlags & PSP_USETITLE) && p->pszTitle) {
        if (!IS_INTRESOURCE(p->pszTitle)) return p->pszTitle;
        // A string id that is not found falls through to the template's caption.
        if (auto text = findString(p->hInstance, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(p->pszTitle))))
            return std::u16string(*text);
    }
    const DLGTEMPLATE* t = pageTemplate(page);
    return t ? std::u16string(t->caption) : std::u16string();
}

// An indirect page carries its template in memory; otherwise it is looked up by resource id, and a
// missing id or dialog gives null.
const DLGTEMPLATE* pageTemplate(PropertyPage& page) {
    PROPSHEETPAGEW* p = page.page();
    if (p->dwFlags & PSP_DLGINDIRECT) return p->pResource;
    auto id = p->pszTemplate ? resourceId(p->pszTemplate) : std::nullopt;
    return id ? findDialog(p->hInstance, *id) : nullptr;
}

// Adding count before taking 1 away keeps the unsigned value from wrapping below zero: back from
// tab 0 of 3 is (0 + 3 - 1) % 3 = 2.
std::size_t nextTab(std::size_t current, std::size_t count, bool previous) {
    if (count == 0) return 0;
    return previous ? (current + count - 1) % count : (current + 1) % count;
}

} // namespace ce::shell

using namespace ce::shell;

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
    if (!page || (page->dwSize != PROPSHEETPAGE_DEVICE_SIZE && page->dwSize < sizeof(PROPSHEETPAGEW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto made = std::make_shared<PropertyPage>();
    const std::size_t size = std::max<std::size_t>(page->dwSize, sizeof(PROPSHEETPAGEW));
    made->copy.resize(size);
    // A page stating the device size is still read as a whole host structure; a larger size brings
    // the caller's trailing bytes along.
    std::memcpy(made->copy.data(), page, page->dwSize == PROPSHEETPAGE_DEVICE_SIZE ? sizeof(PROPSHEETPAGEW) : size);
    PROPSHEETPAGEW* copy = made->page();
    // Called before the mutex is taken, since the callback may use these page functions and the
    // mutex is not recursive. It gets the copy, so its changes there are kept.
    if ((copy->dwFlags & PSP_USECALLBACK) && copy->pfnCallback && copy->pfnCallback(nullptr, PSPCB_CREATE, copy) == 0)
        return nullptr; // the page refused to be made
    std::lock_guard lock(mutex);
    const std::uintptr_t handle = nextHandle++;
    pages().emplace(handle, std::move(made));
    return reinterpret_cast<HPROPSHEETPAGE>(handle);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE handle) {
    std::shared_ptr<PropertyPage> page;
    {
        std::lock_guard lock(mutex);
        auto it = pages().find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == pages().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        page = std::move(it->second);
        pages().erase(it);
    }
    // The entry is already gone and the mutex released, so destroying the same handle from the
    // callback fails instead of releasing twice; the local pointer keeps the copy alive until the
    // callback returns.
    PROPSHEETPAGEW* copy = page->page();
    if ((copy->dwFlags & PSP_USECALLBACK) && copy->pfnCallback) copy->pfnCallback(nullptr, PSPCB_RELEASE, copy);
    return TRUE;
}
