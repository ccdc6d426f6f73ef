// Loading resources by identifier: strings, and the find/load/lock steps that hand a dialog template
// or a menu to the calls that build windows from it.
#include "ui/shell/ResourceTable.h"

#include <ce/errors.h>
#include <ce/resources.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// A found resource. Its handle is its position in the table plus one, so a run hands out the same
// numbers every time, and finding the same resource twice gives the same handle.
struct FoundResource {
    WORD type;
    const void* data;
    DWORD size;
};

std::mutex mutex;
std::vector<FoundResource>& found() {
    static std::vector<FoundResource> table;
    return table;
}

HRSRC remember(WORD type, const void* data, DWORD size) {
    std::lock_guard lock(mutex);
    auto& table = found();
    auto it = std::find_if(table.begin(), table.end(), [&](const FoundResource& r) { return r.data == data; });
    if (it == table.end()) it = table.insert(table.end(), FoundResource{type, data, size});
    return reinterpret_cast<HRSRC>(static_cast<std::uintptr_t>(it - table.begin() + 1));
}

const FoundResource* lookup(const void* handle) {
    std::lock_guard lock(mutex);
    auto index = reinterpret_cast<std::uintptr_t>(handle);
    if (index == 0 || index > found().size()) return nullptr;
    return &found()[index - 1];
}

} // namespace

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto text = ce::shell::findString(instance, id);
    if (!text) {
        if (bufferMax > 0) buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    if (bufferMax == 0) {
        // The caller asks for the read-only text itself rather than a copy.
        *reinterpret_cast<const WCHAR**>(buffer) = text->data();
        return static_cast<int>(text->size());
    }
    int count = static_cast<int>(std::min<std::size_t>(text->size(), static_cast<std::size_t>(bufferMax - 1)));
    std::copy_n(text->data(), count, buffer);
    buffer[count] = 0;
    return count;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    auto id = ce::shell::resourceId(name);
    auto typeId = ce::shell::resourceId(type);
    if (!ce::shell::moduleResources(module)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Dialogs, menus and menu bars (stored as RCDATA) are what the device keeps by type.
    const bool dialog = typeId == ce::shell::resourceId(RT_DIALOG);
    const bool menu = typeId == ce::shell::resourceId(RT_MENU);
    const bool menuBar = typeId == ce::shell::resourceId(RT_RCDATA);
    if (!dialog && !menu && !menuBar) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (id) {
        if (dialog) {
            if (auto* t = ce::shell::findDialog(module, *id)) return remember(*typeId, t, sizeof(*t));
        } else if (menu) {
            if (auto* t = ce::shell::findMenu(module, *id)) return remember(*typeId, t, sizeof(*t));
        } else if (auto* t = ce::shell::findMenuBar(module, *id)) {
            return remember(*typeId, t, sizeof(*t));
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!lookup(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL resource) {
    const FoundResource* r = lookup(resource);
    // Resources are read-only program data; the pointer is handed out as the calls declare it.
    return r ? const_cast<void*>(r->data) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const FoundResource* r = lookup(resource);
    return r ? r->size : 0;
}
