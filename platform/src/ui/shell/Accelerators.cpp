// Accelerator tables: keys that a program's message loop turns into commands before dispatching them.
#include "ui/shell/ResourceTable.h"

#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/resources.h>
#include <ce/windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// A loaded table's handle is its place in this list plus one: small numbers, the same in every run.
std::mutex mutex;
// The pointers refer to templates held by the module resources. Entries are only ever appended,
// which keeps each handle's place fixed.
std::vector<const ce::AcceleratorTemplate*>& loaded() {
    static std::vector<const ce::AcceleratorTemplate*> tables;
    return tables;
}

// Handle 1 is the first table; 0 and numbers past the end give null.
const ce::AcceleratorTemplate* tableOf(HACCEL handle) {
    std::lock_guard lock(mutex);
    const auto index = reinterpret_cast<std::uintptr_t>(handle);
    return index == 0 || index > loaded().size() ? nullptr : loaded()[index - 1];
}

bool down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Virtual-key entries need the exact modifiers: one with FCONTROL alone does not match while Shift
// is also down. Other entries compare the character of WM_CHAR, so case counts and modifiers are
// not checked.
bool matches(const ce::AcceleratorEntry& entry, const MSG& msg) {
    if (entry.fVirt & FVIRTKEY) {
        if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.wParam != entry.key) return false;
        return down(VK_SHIFT) == ((entry.fVirt & FSHIFT) != 0) && down(VK_CONTROL) == ((entry.fVirt & FCONTROL) != 0) &&
               down(VK_MENU) == ((entry.fVirt & FALT) != 0);
    }
    return msg.message == WM_CHAR && msg.wParam == entry.key;
}

} // namespace

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
    const ce::ModuleResources* resources = ce::shell::moduleResources(instance);
    auto id = ce::shell::resourceId(name);
    const ce::AcceleratorTemplate* found = nullptr;
    if (resources && id)
        for (const ce::AcceleratorTemplate& t : resources->accelerators)
            if (t.id == *id) found = &t;
    if (!found) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard lock(mutex);
    auto& tables = loaded();
    // Loading the same table again finds its earlier entry and returns the same handle.
    auto it = std::find(tables.begin(), tables.end(), found);
    if (it == tables.end()) it = tables.insert(tables.end(), found);
    return reinterpret_cast<HACCEL>(static_cast<std::uintptr_t>(it - tables.begin() + 1));
}

// The entry stays in the list: removing it would shift later tables to other handles, and repeated
// loads share one handle.
BOOL DestroyAcceleratorTable(HACCEL table) { return tableOf(table) ? TRUE : FALSE; }

int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
    const ce::AcceleratorTemplate* t = tableOf(table);
    if (!t || !msg || !hwnd) return 0;
    for (const ce::AcceleratorEntry& entry : t->entries) {
        if (!matches(entry, *msg)) continue;
        // The high word 1 marks the command as coming from an accelerator. tableOf has already
        // released the mutex, so the handler may load tables itself.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        // The first matching entry ends the search; a nonzero result tells the message loop that
        // the key is used up.
        return 1;
    }
    return 0;
}
