#include "device/image/DeviceImage.h"
#include "device/programs/Programs.h"

#include "kernel/Device.h"
#include "kernel/Programs.h"

#include <ce/keyboard.h>
#include <ce/windows.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace tapvane::home {
namespace {
namespace fs = std::filesystem;

// Two programs for the Start Menu: each shows one window titled with its name until it is closed.
template <const char16_t* Title>
int titledWindowProgram(HINSTANCE instance, LPCWSTR) {
    static const char16_t className[] = u"TestProgramWindow";
    WNDCLASSW cls{};
    cls.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    cls.hInstance = instance;
    cls.lpszClassName = className;
    RegisterClassW(&cls);
    HWND hwnd = CreateWindowExW(0, className, Title, WS_VISIBLE, 0, 22, 240, 272, nullptr, nullptr, instance, nullptr);
    SetForegroundWindow(hwnd);
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
constexpr char16_t kNotesTitle[] = u"Notes";
constexpr char16_t kConfigTitle[] = u"Tapvane Lite";

class HomeScreenTest : public testing::Test {
protected:
    void SetUp() override {
        // The stand-ins take the place of the device's own programs under the same paths.
        programs::registerDevicePrograms();
        ce::kernel::registerProgram(std::u16string(image::kNotesPath), titledWindowProgram<kNotesTitle>);
        ce::kernel::registerProgram(std::u16string(image::kConfigPath), titledWindowProgram<kConfigTitle>);
        root_ = fs::temp_directory_path() / ("tapvane-home-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        ASSERT_EQ(image::buildDeviceImage(root_, programs::isRegistered), std::nullopt);
        std::string error;
        device_ = ce::kernel::Device::boot({root_, ce::kernel::ClockKind::Virtual, 0}, &error);
        ASSERT_TRUE(device_) << error;
        ASSERT_NE(device_->launch(std::u16string(image::kHomePath)), 0u);
        device_->runUntilIdle();
    }
    void TearDown() override {
        if (device_) device_->shutdown();
        fs::remove_all(root_);
    }

    void press(BYTE vk) {
        device_->keyDown(vk);
        device_->keyUp(vk);
        device_->runUntilIdle();
    }

    nlohmann::json foreground() const {
        for (const auto& w : device_->windowTree())
            if (w.value("foreground", false)) return w;
        return nullptr;
    }

    fs::path root_;
    std::unique_ptr<ce::kernel::Device> device_;
};

TEST_F(HomeScreenTest, ListsTheStartMenuAndStartsTheSelectedProgram) {
    nlohmann::json home = foreground();
    ASSERT_TRUE(home.is_object()) << device_->windowTree().dump(1);
    EXPECT_EQ(home["title"], "Home");
    EXPECT_EQ(home["state"]["items"], nlohmann::json::parse(R"(["Notes", "Tapvane Lite"])"));
    EXPECT_EQ(home["state"]["selected"], 0);

    press(VK_DOWN);
    EXPECT_EQ(foreground()["state"]["selected"], 1);
    press(VK_DOWN); // the end of the list
    EXPECT_EQ(foreground()["state"]["selected"], 1);
    press(VK_UP);
    press(VK_RETURN);
    EXPECT_EQ(foreground()["title"], "Notes");
}

TEST_F(HomeScreenTest, HomeBringsTheHomeScreenBackFromAnyProgram) {
    press(VK_RETURN);
    ASSERT_EQ(foreground()["title"], "Notes");
    press(VK_THOME);
    EXPECT_EQ(foreground()["title"], "Home");
    // The program keeps running behind it, and the list still works.
    press(VK_DOWN);
    press(VK_RETURN);
    EXPECT_EQ(foreground()["title"], "Tapvane Lite");
}

} // namespace
} // namespace tapvane::home
