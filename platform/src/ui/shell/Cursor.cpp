// The device's system cursors. The screen has no pointer; the cursor is what a program shows while it
// works (the wait cursor) and what the emulator's page draws.
#include "ui/shell/Cursor.h"

#include <ce/errors.h>
#include <ce/msgbox.h>
#include <ce/resources.h>

#include <atomic>

namespace {

// Cursor handles are the cursors' own identifiers: small numbers, the same in every run.
HCURSOR cursorHandle(LPCWSTR id) { return reinterpret_cast<HCURSOR>(const_cast<WCHAR*>(id)); }

std::atomic<HCURSOR> shown{nullptr};

} // namespace

namespace ce::shell {

std::string_view currentCursorName() {
    HCURSOR cursor = shown.load();
    if (cursor == cursorHandle(IDC_WAIT)) return "wait";
    if (cursor == cursorHandle(IDC_ARROW)) return "arrow";
    return "none";
}

} // namespace ce::shell

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (!instance && (name == IDC_WAIT || name == IDC_ARROW)) return cursorHandle(name);
    // Programs carry no cursors of their own on this device.
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) { return shown.exchange(cursor); }

HCURSOR GetCursor() { return shown.load(); }
