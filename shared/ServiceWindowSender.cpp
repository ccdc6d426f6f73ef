#include "shared/ServiceWindowSender.h"

#include <ce/windows.h>

#include <string>

namespace tapvane {

LRESULT ServiceWindowSender::sendCommand(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) {
    const std::u16string windowClass(kServiceWindowClass);
    const std::u16string title(kServiceWindowTitle);
    HWND service = FindWindowW(windowClass.c_str(), title.c_str());
    if (service == nullptr) return 0;
    COPYDATASTRUCT command{code, size, const_cast<void*>(data)};
    return SendMessageW(service, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&command));
}

} // namespace tapvane
