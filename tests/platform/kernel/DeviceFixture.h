#pragma once

#include "kernel/Device.h"

#include <ce/threads.h>
#include <ce/windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ce::kernel::test {

// What a test window does with each message; unhandled messages go to DefWindowProcW.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// A window class whose windows run a per-window handler, so a test can say in place what each window does.
class TestWindows {
public:
    static constexpr const char16_t* CLASS = u"TestWindow";
    static void registerClass();
    static HWND create(Handler handler, LPCWSTR title = u"", DWORD style = 0, HWND parent = nullptr);
    static LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static std::map<HWND, Handler>& handlers();
    static Handler& pendingHandler();
};

// Starts a device thread of the calling process running fn.
HANDLE spawn(std::function<void()> fn);
// A standard message loop until WM_QUIT.
void runMessageLoop();

// A freshly booted device without storage on the virtual clock, with the test's own thread attached as
// the main thread of "\Windows\test.exe".
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { boot({}); }
    void boot(BootOptions options) {
        std::string error;
        device = Device::boot(options, &error);
        ASSERT_TRUE(device) << error;
        attached = std::make_unique<Device::AttachedThread>(device->attach(u"\\Windows\\test.exe"));
    }
    void TearDown() override {
        attached.reset();
        device.reset();
    }

    std::unique_ptr<Device> device;
    std::unique_ptr<Device::AttachedThread> attached;
};

} // namespace ce::kernel::test
