/*
 * Supplies the window procedures, dialog procedures and helpers with which shell tests drive a
 * device and observe it. SetUp resets the shared recorder and list code and registers the three
 * control classes. Key presses then run the device until idle while the procedures append what
 * they receive to the recorder. The focus and class readers take a new JSON window tree for each
 * query and search it depth first.
 */
#include "ShellDeviceTest.h"

#include "TestResources.h"

#include <ce/keyboard.h>

#include <sstream>

namespace shelltest {
namespace {

// Neither the arrows nor all keys are claimed, so Up, Down, Enter and Escape remain with the
// dialog.
LRESULT fieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return DLGC_WANTCHARS | DLGC_HASSETSEL;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Visits a window before its children and copies the matches, so the results outlive the tree.
void collect(const nlohmann::json& window, const std::string& className, std::vector<nlohmann::json>& out) {
    if (window.value("class", "") == className) out.push_back(window);
    if (window.contains("children"))
        for (const auto& child : window["children"]) collect(child, className, out);
}

// The pointer refers into the tree passed in, so that tree must stay alive while the result is
// used.
const nlohmann::json* findFocused(const nlohmann::json& window) {
    if (window.value("focus", false)) return &window;
    if (window.contains("children"))
        for (const auto& child : window["children"])
            if (const auto* found = findFocused(child)) return found;
    return nullptr;
}

// Only IDOK ends the dialog, and 7 becomes the return value of the DialogBoxParamW call that
// opened it.
INT_PTR innerDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) recorder.add("inner init");
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        recorder.add("inner ok");
        EndDialog(hwnd, 7);
    }
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

} // namespace

INT_PTR outerDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) recorder.add("outer init");
    if (message == WM_COMMAND && LOWORD(wParam) == ID_BUTTON) {
        // This call is modal and returns only once the inner dialog has ended, so "nested returned
        // 7" is recorded after "inner ok".
        const INT_PTR nested = DialogBoxParamW(instance(), MAKEINTRESOURCEW(DIALOG_NESTED), hwnd, innerDialogProc, 0);
        recorder.add("nested returned " + std::to_string(nested));
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, 5);
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

struct TestControls {
    static LRESULT listProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT TestControls::listProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The global is read at each query, so a test may change the answer after the window exists.
    if (message == WM_GETDLGCODE) return listDialogCode;
    if (message == WM_KEYDOWN) recorder.add("list key " + hex(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT TestControls::buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    // The zero high word is BN_CLICKED and the low word carries the control id. SendMessageW waits
    // for the parent, so a dialog opened by the parent runs inside this click.
    if (message == BM_CLICK) {
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), 0),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

::testing::AssertionResult sameSequence(const std::vector<std::string>& expected,
                                        const std::vector<std::string>& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "sequences differ\n";
    // Runs to the longer length and fills the shorter side with "(nothing)", so missing and
    // surplus events both show up.
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        out << (e == a ? "    " : " >> ") << "expected: " << e << " | actual: " << a << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

// Digits are upper case without padding, while the prefix stays lower case: 10 becomes "0xA".
// Expected key lines have to use the same form.
std::string hex(std::uintptr_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << value;
    return out.str();
}

void ShellDeviceTest::SetUp() {
    DeviceTest::SetUp();
    // The recorder and the list code are globals shared by the tests, so values left by an earlier
    // test must be cleared.
    recorder.clear();
    listDialogCode = 0;
    const std::pair<const char16_t*, WNDPROC> classes[] = {
        {FIELD_CLASS, fieldProc}, {LIST_CLASS, TestControls::listProc}, {BUTTON_CLASS, TestControls::buttonProc}};
    for (const auto& [name, proc] : classes) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        RegisterClassW(&wc);
    }
}

// The device runs only after both halves of the press. pressAll goes through here, so each key
// settles before the next one.
void ShellDeviceTest::press(BYTE vk) {
    device->keyDown(vk);
    device->keyUp(vk);
    device->runUntilIdle();
}

void ShellDeviceTest::pressAll(std::initializer_list<BYTE> keys) {
    for (BYTE vk : keys) press(vk);
}

std::vector<nlohmann::json> ShellDeviceTest::windowsOf(const std::string& className) const {
    std::vector<nlohmann::json> out;
    for (const auto& window : tree()) collect(window, className, out);
    return out;
}

long long ShellDeviceTest::focusedId() const {
    // The tree is a temporary that lives as long as the loop, so the id is read from it before
    // returning.
    for (const auto& window : tree())
        if (const auto* found = findFocused(window)) return found->value("id", -1LL);
    return -1;
}

std::string ShellDeviceTest::focusedClass() const {
    for (const auto& window : tree())
        if (const auto* found = findFocused(window)) return found->value("class", "");
    return "";
}

} // namespace shelltest
