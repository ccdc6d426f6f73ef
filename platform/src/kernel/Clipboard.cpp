// The device clipboard: one text, opened by one thread at a time.
#include "kernel/Memory.h"
#include "kernel/State.h"

#include <ce/clipboard.h>
#include <ce/errors.h>
#include <ce/memory.h>

using namespace ce::kernel;

namespace {

// Callers hold the state mutex. The test for null keeps a host thread outside the device from
// matching the null openBy of a closed clipboard.
bool openByMe() {
    if (self() != nullptr && state().clipboard.openBy == self()) return true;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    std::lock_guard lk(state().mutex);
    auto& c = state().clipboard;
    // The thread that has the clipboard open may open it again, which replaces the owner. Opens
    // are not counted, so one CloseClipboard ends them all.
    if (self() == nullptr || (c.openBy != nullptr && c.openBy != self())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.openBy = self();
    c.owner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    std::lock_guard lk(state().mutex);
    if (!openByMe()) return FALSE;
    state().clipboard.openBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    std::lock_guard lk(state().mutex);
    if (!openByMe()) return FALSE;
    auto& c = state().clipboard;
    if (c.text != nullptr) LocalFree(c.text);
    c.text = nullptr;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    std::lock_guard lk(state().mutex);
    if (!openByMe()) return nullptr;
    auto size = localBlockSize(data);
    if (format != CF_UNICODETEXT || !size) {
        SetLastError(format != CF_UNICODETEXT ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The text must end within its block, or a reader would run past it.
    const auto* text = static_cast<const WCHAR*>(data);
    // The division drops an odd last byte: a 7-byte block holds 3 units, and one of them must be
    // the zero.
    std::size_t units = *size / sizeof(WCHAR);
    std::size_t n = 0;
    while (n < units && text[n] != 0) ++n;
    if (n == units) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& c = state().clipboard;
    // Setting the block already held must not free it. On success the block belongs to the
    // clipboard; after a failure above it is still the caller's.
    if (c.text != nullptr && c.text != data) LocalFree(c.text);
    c.text = data;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    std::lock_guard lk(state().mutex);
    if (!openByMe()) return nullptr;
    if (format != CF_UNICODETEXT || state().clipboard.text == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The caller gets the clipboard's own block, not a copy, and must not free it; emptying or
    // replacing the text does that.
    return state().clipboard.text;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    std::lock_guard lk(state().mutex);
    return format == CF_UNICODETEXT && state().clipboard.text != nullptr ? TRUE : FALSE;
}
