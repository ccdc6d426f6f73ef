/*
 * Looks the service's window up afresh for every command, so no handle is kept that a service
 * restart would make stale.
 */
#include "shared/CommandChannel.h"

#include <ce/messages.h>
#include <ce/windows.h>

#include <string>

namespace tapvane {

HWND findServiceWindow() {
    const std::u16string className(kServiceWindowClass);
    const std::u16string title(kServiceWindowTitle);
    return FindWindowW(className.c_str(), title.c_str());
}

LRESULT sendCommand(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) {
    HWND service = findServiceWindow();
    if (service == nullptr) return 0;
    // SendMessageW returns only after the receiver has handled the message, so a local struct is
    // enough.
    COPYDATASTRUCT copy{code, size, const_cast<void*>(data)};
    return SendMessageW(service, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&copy));
}

} // namespace tapvane
