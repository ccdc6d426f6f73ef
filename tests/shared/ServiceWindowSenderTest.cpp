/*
 * Sends commands through a ServiceWindowSender to a window that plays the service, on a
 * ce::kernel::Device booted for each test. The window procedure copies each WM_COPYDATA message
 * into a shared list and returns a reply, so a test can compare both what arrived and what the
 * sender gave back. The device has to be booted and the test thread attached before a window is
 * made.
 */
#include "shared/ServiceWindowSender.h"

#include "kernel/Device.h"

#include <ce/windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tapvane {
namespace {

struct Received {
    WPARAM wParam;
    ULONG_PTR code;
    std::vector<std::uint8_t> payload;
};
// Global because a window procedure is a plain function with no fixture to reach; SetUp empties it
// between tests.
std::vector<Received> received;

// Stands for the service's hidden window: keeps what each command carried and replies with its code + 1.
LRESULT serviceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Creating the window sends messages of its own; they get default handling and must not count
    // as commands.
    if (message != WM_COPYDATA) return DefWindowProcW(hwnd, message, wParam, lParam);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
    // The payload is copied because the data of WM_COPYDATA is valid only while the message is
    // handled. A null pointer becomes an empty payload.
    received.push_back(
        {wParam, data->dwData,
         bytes ? std::vector<std::uint8_t>(bytes, bytes + data->cbData) : std::vector<std::uint8_t>{}});
    return static_cast<LRESULT>(data->dwData + 1);
}

class ServiceWindowSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        std::string error;
        device = ce::kernel::Device::boot({}, &error);
        ASSERT_TRUE(device) << error;
        attached =
            std::make_unique<ce::kernel::Device::AttachedThread>(device->attach(u"\\Windows\\test.exe"));
    }
    void TearDown() override {
        // The attachment came from the device, so it is dropped first.
        attached.reset();
        device.reset();
    }
    HWND createService(LPCWSTR title) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = serviceProc;
        windowClass.lpszClassName = u"_Tapvane_HIDE_WND_";
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, u"_Tapvane_HIDE_WND_", title, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                               nullptr);
    }

    std::unique_ptr<ce::kernel::Device> device;
    std::unique_ptr<ce::kernel::Device::AttachedThread> attached;
    ServiceWindowSender sender;
};

TEST_F(ServiceWindowSenderTest, CommandsReachTheHiddenWindowAndReturnItsReply) {
    ASSERT_NE(createService(u"I'm hiding"), nullptr);
    const std::uint8_t record[48] = {2, 0, 1};
    // The reply is the code plus one, so 40 and 41 show that the codes went out as 39 and 40 and
    // that the results came from the window.
    EXPECT_EQ(sender.sendCommand(0, CMD_SET_SETTINGS, sizeof record, record), 40);
    EXPECT_EQ(sender.sendCommand(kReloadExceptionsArgument, CMD_RELOAD_EXCEPTIONS, 0, nullptr), 41);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].code, CMD_SET_SETTINGS);
    EXPECT_EQ(received[0].payload, std::vector<std::uint8_t>(record, record + 48));
    EXPECT_EQ(received[1].wParam, 2u);
    EXPECT_TRUE(received[1].payload.empty());
}

TEST_F(ServiceWindowSenderTest, WithoutAServiceNothingIsDeliveredAndTheReplyIs0) {
    ASSERT_NE(createService(u"Another title"), nullptr); // the class alone does not make a service
    EXPECT_EQ(sender.sendCommand(0, CMD_LOAD_LAYOUT, 0, nullptr), 0);
    EXPECT_TRUE(received.empty());
}

} // namespace
} // namespace tapvane
