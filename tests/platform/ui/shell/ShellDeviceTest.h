#pragma once

// A booted device for the shell's windows: test controls that answer the dialog manager as real ones do,
// a recorder of what the windows under test receive, and readers of the window tree.
#include "tests/platform/kernel/DeviceFixture.h"

#include <ce/dialogs.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace shelltest {

// Control classes the test templates use. A field keeps characters and leaves the arrows to the dialog;
// a list answers WM_GETDLGCODE with `listDialogCode` and records the keys it receives; a
// button is pressed by BM_CLICK and tells its parent BN_CLICKED.
inline constexpr char16_t FIELD_CLASS[] = u"TestField";
inline constexpr char16_t LIST_CLASS[] = u"TestList";
inline constexpr char16_t BUTTON_CLASS[] = u"TestButton";

// What happened, one line an event, in the order it happened.
class Recorder {
public:
    void add(std::string event) { events_.push_back(std::move(event)); }
    const std::vector<std::string>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    std::vector<std::string> events_;
};

// Compares a recorded sequence with the expected one and prints both, line by line, when they differ.
::testing::AssertionResult sameSequence(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

class ShellDeviceTest : public ce::kernel::test::DeviceTest {
protected:
    void SetUp() override;

    // A hardware press and release of one key, then the device runs until idle.
    void press(BYTE vk);
    void pressAll(std::initializer_list<BYTE> keys);

    nlohmann::json tree() const { return device->windowTree(); }
    // Every window of the class in the tree, front to back.
    std::vector<nlohmann::json> windowsOf(const std::string& className) const;
    // The control id of the window that has the keyboard focus, or -1.
    long long focusedId() const;
    std::string focusedClass() const;

};

// What the windows under test saw, and the answer the test list gives to WM_GETDLGCODE.
inline Recorder recorder;
inline LRESULT listDialogCode = 0;

std::string hex(std::uintptr_t value);

// A dialog whose button (ID_BUTTON) opens a nested modal dialog that Action ends with 7; Back ends the
// outer one with 5. Both record what they see.
INT_PTR outerDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace shelltest
