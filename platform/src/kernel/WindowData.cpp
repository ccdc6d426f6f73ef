// The values a window keeps for its program: the GWL_* slots, the extra values and the properties.
#include "kernel/ProcTokens.h"
#include "kernel/State.h"

#include <ce/errors.h>

#include <algorithm>

using namespace ce::kernel;

namespace {

// Slots are checked against this width for long and pointer-sized calls alike; the value itself
// sits whole in a map keyed by the slot's index.
constexpr int EXTRA_SLOT_BYTES = 4;

// A name below 0x10000 is an atom and must not be read as text, so it becomes "#" plus the
// character of that number. Text names are case-folded, which makes "Icon" and "ICON" one
// property. Callers rule out null first, since it would pass as atom 0.
std::u16string propName(LPCWSTR name) {
    auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value < 0x10000) return u"#" + std::u16string(1, static_cast<char16_t>(value));
    return foldCase(name);
}

Window* ownWindowOrFail(HWND hwnd) {
    Window* w = window(hwnd);
    if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

using Props = std::vector<std::pair<std::u16string, HANDLE>>;
Props::iterator findProp(Window& w, const std::u16string& key) {
    return std::find_if(w.props.begin(), w.props.end(), [&](const auto& p) { return p.first == key; });
}

// With wndExtra 8, index 4 passes (4 + 4 = 8) and index 5 fails (9). A negative index that no case
// of the caller's switch takes is refused here too.
bool validExtra(const Window& w, int index) {
    if (index >= 0 && index + EXTRA_SLOT_BYTES <= w.cls->wndExtra) return true;
    SetLastError(ERROR_INVALID_INDEX);
    return false;
}

// Reads a slot; procedures come back as their own address when `pointerSized`, else as a token.
std::optional<LONG_PTR> readSlot(HWND hwnd, int index, bool pointerSized) {
    std::lock_guard lk(state().mutex);
    Window* w = ownWindowOrFail(hwnd);
    if (w == nullptr) return std::nullopt;
    switch (index) {
    case GWL_WNDPROC:
        // A host address may need 64 bits, so the 32-bit call gets a token, which SetWindowLongW
        // accepts back.
        return pointerSized ? reinterpret_cast<LONG_PTR>(w->proc) : static_cast<LONG_PTR>(procToken(w->proc));
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_ID: return reinterpret_cast<LONG_PTR>(w->menu);
    // Going through LONG extends the sign: style 0x80000000 comes back as a negative value in both
    // widths.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_USERDATA: return w->userData;
    default:
        if (!validExtra(*w, index)) return std::nullopt;
        auto it = w->extra.find(index);
        // A slot never written reads as 0 and is not added to the map.
        return it != w->extra.end() ? it->second : 0;
    }
}

// Returns the former value, or nothing once the last error is set. The public calls turn both
// nothing and a stored 0 into 0, so a caller can tell them apart only by the last error, which is
// not cleared here on success.
std::optional<LONG_PTR> writeSlot(HWND hwnd, int index, LONG_PTR value, bool pointerSized) {
    std::lock_guard lk(state().mutex);
    Window* w = ownWindowOrFail(hwnd);
    if (w == nullptr) return std::nullopt;
    LONG_PTR old = 0;
    switch (index) {
    case GWL_WNDPROC: {
        // A 32-bit value can only be a token: a host address cut to 32 bits would name no procedure.
        WNDPROC proc = pointerSized || isProcToken(value) ? procFromValue(value) : nullptr;
        if (proc == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return std::nullopt;
        }
        old = pointerSized ? reinterpret_cast<LONG_PTR>(w->proc) : static_cast<LONG_PTR>(procToken(w->proc));
        w->proc = proc;
        return old;
    }
    case GWL_ID:
        old = reinterpret_cast<LONG_PTR>(w->menu);
        w->menu = reinterpret_cast<HMENU>(value);
        return old;
    case GWL_STYLE:
        old = static_cast<LONG>(w->style);
        w->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        return old;
    case GWL_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    case GWL_HINSTANCE: SetLastError(ERROR_INVALID_INDEX); return std::nullopt;
    default:
        if (!validExtra(*w, index)) return std::nullopt;
        // Indexing creates the slot with 0 when it was never written, so the first write returns
        // 0.
        old = w->extra[index];
        w->extra[index] = value;
        return old;
    }
}

} // namespace

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(readSlot(hwnd, index, false).value_or(0)); }

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(writeSlot(hwnd, index, value, false).value_or(0));
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return readSlot(hwnd, index, true).value_or(0); }

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    return writeSlot(hwnd, index, value, true).value_or(0);
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    std::lock_guard lk(state().mutex);
    Window* w = ownWindowOrFail(hwnd);
    if (w == nullptr || name == nullptr) {
        if (w != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto key = propName(name);
    // A key appears at most once: an existing entry gets the new handle in place, and the old
    // handle is dropped without being closed.
    if (auto it = findProp(*w, key); it != w->props.end()) it->second = data;
    else w->props.emplace_back(std::move(key), data);
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = findProp(*w, propName(name));
    return it != w->props.end() ? it->second : nullptr;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = findProp(*w, propName(name));
    if (it == w->props.end()) return nullptr;
    // Saved first because erasing invalidates the iterator; the handle goes back to the caller
    // unclosed.
    HANDLE data = it->second;
    w->props.erase(it);
    return data;
}
