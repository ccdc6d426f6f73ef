// The program's start: the service looked for and started, the single-instance test, the main sheet.
#include "config/AppKey.h"
#include "config/ConfigProgram.h"
#include "config/MainSheet.h"
#include "config/ServiceControl.h"
#include "shared/CommandChannel.h"
#include "shared/ServiceWindowSender.h"

#include <ce/crt.h>
#include <ce/threads.h>
#include <ce/windows.h>

#include <string>

namespace tapvane::config {
namespace {

// Room for the handle "CurrMainWin" holds, in characters.
constexpr DWORD kHandleTextCapacity = 100;

} // namespace

int configMain(HINSTANCE instance, LPCWSTR) {
    // 1. The service, started when it is not running. There is no wait for its window and no retry: a
    // service that fails to start leaves the commands without a receiver.
    if (findServiceWindow() == nullptr) {
        const std::u16string service = ServicePath();
        LaunchProgram(service.c_str(), nullptr, nullptr, 0);
        Sleep(kServiceStartWaitMs);
    }

    // 2., 3. A sheet of an earlier start still open is brought forward instead.
    WCHAR handleText[kHandleTextCapacity] = {};
    const std::u16string valueName(kCurrMainWinValue);
    AppKeyReadString(valueName.c_str(), handleText, kHandleTextCapacity);
    HWND earlier = reinterpret_cast<HWND>(static_cast<std::intptr_t>(_wtol(handleText)));
    if (IsWindow(earlier)) {
        SetForegroundWindow(earlier);
        return 0;
    }

    // 4. The main sheet, run modally: its loop is the program's only message loop.
    ServiceWindowSender sender;
    {
        MainSheet sheet(instance, sender);
        sheet.run();
    }
    return 0;
}

} // namespace tapvane::config
