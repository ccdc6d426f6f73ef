/*
 * Runs an edit, a combo box and a check box inside a modeless dialog and checks which of them, or
 * the dialog manager, acts on each key. SetUp builds the dialog from an in-memory template, fills
 * the combo and focuses the edit. key() then sends device keys through IsDialogMessageW. The test
 * is one chain: each key relies on the focus and list state the previous one left.
 */
#include "tests/platform/ui/controls/ControlFixture.h"

#include <ce/dialogs.h>
#include <ce/keyboard.h>
#include <ce/resources.h>

#include <array>

namespace ce::ui::test {
namespace {

// The controls inside a dialog of the shell, driven by the device's keys through the dialog manager.
class InDialogTest : public ControlTest {
protected:
    // Returns TRUE for WM_INITDIALOG only; zero for any other message leaves it to the dialog's
    // default handling.
    static INT_PTR dialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
    void SetUp() override {
        // Must run first, because the dialog below is created with the fixture's parent window.
        ControlTest::SetUp();
        static constexpr std::array<DialogItemTemplate, 3> items{{
            {1002, u"EDIT", u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 0, 25, 5, 100, 14},
            {1005, u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 0, 25, 25, 60, 50},
            {1004, u"BUTTON", u"Enable on Reset", BS_AUTOCHECKBOX | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 0, 5, 45, 100, 10},
        }};
        static constexpr DialogTemplate form{100, u"Keycaps", u"Tahoma", 8, WS_VISIBLE, 0, 0, 0, 156, 177, items};
        dialog = CreateDialogIndirectParamW(nullptr, &form, parent, dialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        combo = GetDlgItem(dialog, 1005);
        // The combo has no CBS_SORT, so the items keep this order and "Capital: E" has index 2.
        for (auto t : {u"None", u"Option: 1", u"Capital: E"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        SetFocus(GetDlgItem(dialog, 1002));
    }
    // Keys go through the dialog manager first, as a modeless dialog's loop does.
    void key(BYTE vk) {
        // Both key events are queued before the loop runs, so one call handles the press and the
        // release together and returns once the queue is empty.
        device->keyDown(vk);
        device->keyUp(vk);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (IsDialogMessageW(dialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    HWND dialog = nullptr;
    HWND combo = nullptr;
};

TEST_F(InDialogTest, DownLeavesTheEditActionOpensTheComboAndTicksTheCheckBox) {
    key(VK_DOWN);
    ASSERT_EQ(GetFocus(), combo) << "a single-line edit leaves Down to the dialog";
    key(VK_RIGHT);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "Right steps the choice";
    key(VK_RETURN);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE) << "Action opens the list";
    // With the list open, Down moves from item 1 to item 2, and the next Return takes that item
    // and closes the list.
    key(VK_DOWN);
    EXPECT_EQ(GetFocus(), combo) << "the open list keeps Down";
    key(VK_RETURN);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    // The list is closed again, so this Down is the dialog's and moves the focus on to the check
    // box.
    key(VK_DOWN);
    HWND box = GetDlgItem(dialog, 1004);
    ASSERT_EQ(GetFocus(), box);
    key(VK_RETURN);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED) << "Action clicks the focused check box";
}

} // namespace
} // namespace ce::ui::test
