#include "tests/device/programs/ImageDeviceTest.h"

#include "kernel/Programs.h"

#include <ce/keyboard.h>
#include <ce/windows.h>
#include <gtest/gtest.h>


namespace tapvane::home {
namespace {

// Two programs for the Start Menu: each shows one window titled with its name until it is closed.
template <const char16_t* Title>
int titledWindowProgram(HINSTANCE instance, LPCWSTR) {
    static const char16_t className[] = u"TestProgramWindow";
    WNDCLASSW cls{};
    cls.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Posting the quit message makes GetMessageW return 0, which ends the loop below and so
        // the program.
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    cls.hInstance = instance;
    cls.lpszClassName = className;
    RegisterClassW(&cls);
    HWND hwnd = CreateWindowExW(0, className, Title, WS_VISIBLE, 0, 22, 240, 272, nullptr, nullptr, instance, nullptr);
    // The tests tell which program was started by the foreground window, so the new window has to
    // come to the front.
    SetForegroundWindow(hwnd);
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
// The titles are named arrays because a string literal cannot be passed as a template argument.
constexpr char16_t kNotesTitle[] = u"Notes";
constexpr char16_t kConfigTitle[] = u"Tapvane Lite";

class HomeScreenTest : public programs::testing::ImageDeviceTest {
protected:
    void registerStandIns() override {
        ce::kernel::registerProgram(std::u16string(image::kNotesPath), titledWindowProgram<kNotesTitle>);
        ce::kernel::registerProgram(std::u16string(image::kConfigPath), titledWindowProgram<kConfigTitle>);
    }
};

TEST_F(HomeScreenTest, ListsTheStartMenuAndStartsTheSelectedProgram) {
    nlohmann::json home = foreground();
    ASSERT_TRUE(home.is_object()) << device_->windowTree().dump(1);
    EXPECT_EQ(home["title"], "Home");
    EXPECT_EQ(home["state"]["items"], nlohmann::json::parse(R"(["Notes", "Tapvane Lite"])"));
    EXPECT_EQ(home["state"]["selected"], 0);
    // The second row starts 14 down, directly below the first.
    EXPECT_EQ(home["state"]["shown"][1]["rect"], nlohmann::json::parse("[0, 14, 240, 28]"));

    press(VK_DOWN);
    EXPECT_EQ(foreground()["state"]["selected"], 1);
    press(VK_DOWN); // the end of the list
    EXPECT_EQ(foreground()["state"]["selected"], 1);
    press(VK_UP);
    // Down twice and Up once leave the first entry selected, so Enter starts Notes.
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
    // The selection was still on Notes when the home screen came back, so one Down reaches the
    // second entry.
    press(VK_RETURN);
    EXPECT_EQ(foreground()["title"], "Tapvane Lite");
}

} // namespace
} // namespace tapvane::home
