/*
 * Turns resource names into numbers and looks up dialogs, menus, menu bars and strings by number
 * in the tables the kernel holds for an instance. Each finder goes through moduleResources first
 * and gives the same empty answer, null or nullopt, whether the instance has no tables or the
 * tables lack the identifier.
 */
#include "ui/shell/ResourceTable.h"

#include "kernel/Programs.h"

#include <algorithm>

namespace ce::shell {
namespace {

template <class T, class Id>
const T* findById(std::span<const T> items, Id id) {
    // The scan runs in table order, so the first of two items with the same id wins, and the
    // pointer returned leads into the span's own storage.
    auto it = std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

} // namespace

const ModuleResources* moduleResources(HINSTANCE instance) { return kernel::moduleResources(instance); }

std::optional<WORD> resourceId(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
        auto value = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        if (value == 0) return std::nullopt;
        return value;
    }
    if (name[0] != u'#' || name[1] == 0) return std::nullopt;
    unsigned value = 0;
    for (const WCHAR* p = name + 1; *p; ++p) {
        if (*p < u'0' || *p > u'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(*p - u'0');
        // Testing after every digit stops long texts before the value can wrap: "#65535" passes,
        // "#65536" ends here.
        if (value > 0xFFFF) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<WORD>(value);
}

const DialogTemplate* findDialog(HINSTANCE instance, WORD id) {
    const ModuleResources* r = moduleResources(instance);
    return r ? findById(r->dialogs, id) : nullptr;
}

const MenuTemplate* findMenu(HINSTANCE instance, WORD id) {
    const ModuleResources* r = moduleResources(instance);
    return r ? findById(r->menus, id) : nullptr;
}

const MenuBarTemplate* findMenuBar(HINSTANCE instance, WORD id) {
    const ModuleResources* r = moduleResources(instance);
    return r ? findById(r->menuBars, id) : nullptr;
}

std::optional<std::u16string_view> findString(HINSTANCE instance, UINT id) {
    const ModuleResources* r = moduleResources(instance);
    if (!r) return std::nullopt;
    const StringTemplate* s = findById(r->strings, id);
    if (!s) return std::nullopt;
    return s->text;
}

} // namespace ce::shell
