/*
 * Runs dialogs on a device, drives them with key presses and messages, and checks focus, window
 * state, return values and the order of events. A modal call does not return until its dialog
 * ends, so such dialogs run on a thread started with spawn while the test feeds the device and
 * lets it run until idle before looking at the result. Dialog procedures and spawned code append
 * text to the shared recorder, which a test compares with an expected sequence, and windowsOf
 * supplies the window state as JSON. Tests that loop over scenarios clear the recorder first and
 * cancel a dialog left open, so one scenario's events cannot reach the next. Modeless dialogs are
 * created on the test's own thread and called directly.
 */
#include "ShellDeviceTest.h"
#include "TestResources.h"

#include <ce/dialogs.h>
#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/propsheet.h>
#include <ce/keyboard.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using ce::kernel::test::spawn;

// For WM_INITDIALOG, wParam is the control about to get the focus, and returning TRUE lets the
// dialog manager focus it. Commands are logged before they act, so Cancel gives "command 2" here
// and then "ended 2" from the code that called the dialog. IDOK is logged but leaves the dialog
// open.
INT_PTR recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        recorder.add("init first " + std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))));
        return TRUE;
    case WM_COMMAND:
        recorder.add("command " + std::to_string(LOWORD(wParam)));
        if (LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, IDCANCEL);
        return TRUE;
    default: return FALSE;
    }
}

// One run of DIALOG_MAIN: the keys are pressed in order after the dialog has opened, and events is
// the whole expected log.
struct KeyScenario {
    const char* name;
    // Goes into listDialogCode before the dialog opens. The DLGC_ flags are a control's way of
    // claiming keys that the dialog manager would otherwise use for navigation.
    LRESULT listCode;
    std::vector<BYTE> keys;
    // Identifier of the control that must have the focus at the end; a negative value means the
    // dialog must be gone.
    long long focusAfter;
    std::vector<std::string> events;
};

// The tab stops run edit, list, button, so three Downs from the edit come back to it and one Up
// lands on the button. In the two list cases the first Down moves onto the list and the second is
// the list's own key, 0x28. DLGC_WANTALLKEYS claims Back as well (0x1B), while DLGC_WANTARROWS
// leaves it to the dialog, which then ends with 2.
const KeyScenario keyScenarios[] = {
    {"opens on the first tab stop", 0, {}, ID_EDIT, {"init first 1002"}},
    {"Down moves through the tab stops and wraps", 0, {VK_DOWN, VK_DOWN, VK_DOWN}, ID_EDIT, {"init first 1002"}},
    {"Down then Down reaches the button", 0, {VK_DOWN, VK_DOWN}, ID_BUTTON, {"init first 1002"}},
    {"Up wraps backwards", 0, {VK_UP}, ID_BUTTON, {"init first 1002"}},
    {"a list that wants all keys keeps Down and Back", DLGC_WANTALLKEYS, {VK_DOWN, VK_DOWN, VK_ESCAPE}, ID_LIST,
     {"init first 1002", "list key 0x28", "list key 0x1B"}},
    {"a list that wants arrows keeps Down but not Back", DLGC_WANTARROWS, {VK_DOWN, VK_DOWN, VK_ESCAPE}, -1,
     {"init first 1002", "list key 0x28", "command 2", "ended 2"}},
    {"Action on a button presses it", 0, {VK_UP, VK_RETURN}, ID_BUTTON, {"init first 1002", "command 1008"}},
    {"Action elsewhere sends the default command", 0, {VK_RETURN}, ID_EDIT, {"init first 1002", "command 1"}},
    {"Back sends IDCANCEL, which ends the dialog", 0, {VK_ESCAPE}, -1, {"init first 1002", "command 2", "ended 2"}},
};

TEST_F(ShellDeviceTest, DialogManagerKeys) {
    for (const KeyScenario& s : keyScenarios) {
        SCOPED_TRACE(s.name);
        recorder.clear();
        // Set before the dialog exists, so that the list already answers with this scenario's code
        // at the first key.
        listDialogCode = s.listCode;
        spawn([] {
            const INT_PTR result =
                DialogBoxParamW(instance(), MAKEINTRESOURCEW(DIALOG_MAIN), nullptr, recordingProc, 0);
            // Reached once the modal call has returned, so an "ended" event in the log proves that
            // the dialog's loop is over.
            recorder.add("ended " + std::to_string(result));
        });
        // Lets the dialog open and settle; keys pressed earlier would have no dialog to go to.
        device->runUntilIdle();
        for (BYTE vk : s.keys) press(vk);
        const auto dialogs = windowsOf("Dialog");
        if (s.focusAfter >= 0) {
            EXPECT_EQ(focusedId(), s.focusAfter);
            // Stops the test before dialogs[0] is read from an empty list.
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_TRUE(dialogs[0]["foreground"].get<bool>());
            EXPECT_EQ(dialogs[0]["state"]["run"], "modal");
        } else {
            EXPECT_TRUE(dialogs.empty()) << "the dialog is gone once it ended";
        }
        // Compared before the cleanup below, whose own "command 2" and "ended 2" would otherwise
        // spoil the sequence.
        EXPECT_TRUE(sameSequence(s.events, recorder.events()));
        // Whatever the scenario left open is cancelled before the next one.
        for (const auto& d : dialogs)
            PostMessageW(reinterpret_cast<HWND>(d["handle"].get<std::uintptr_t>()), WM_COMMAND, IDCANCEL, 0);
        // The cancel is only posted, so the device has to run for the dialog to close and its
        // thread to finish.
        device->runUntilIdle();
        EXPECT_TRUE(windowsOf("Dialog").empty());
    }
}

// Back in a text field erases as on the phone; only a fresh press on the empty field cancels, so holding
// Back to erase the field never closes the dialog.
struct BackScenario {
    const char* name;
    std::vector<BYTE> typed;
    int backRepeats; // key-downs of one held press of Back
    bool dialogOpen;
    // Characters expected to remain; looked at only when dialogOpen is true.
    int textLeft;
};

// With "AB" typed, five key-downs of a held Back erase B, then A, and the other three do nothing
// because the key has not been released. With nothing typed, the first key-down is already a fresh
// press on an empty field and cancels.
const BackScenario backScenarios[] = {
    {"one press erases the last character", {'A', 'B'}, 1, true, 1},
    {"a held press erases the field and stops there", {'A', 'B'}, 5, true, 0},
    {"a press on the empty field cancels", {}, 1, false, 0},
};

TEST_F(ShellDeviceTest, BackInATextField) {
    for (const BackScenario& s : backScenarios) {
        SCOPED_TRACE(s.name);
        recorder.clear();
        spawn([] {
            const INT_PTR result =
                DialogBoxParamW(instance(), MAKEINTRESOURCEW(DIALOG_TEXT), nullptr, recordingProc, 0);
            recorder.add("ended " + std::to_string(result));
        });
        device->runUntilIdle();
        for (BYTE vk : s.typed) press(vk);
        // Repeated keyDown calls with no keyUp between them make one held press. Running until
        // idle after each lets the field handle one repeat before the next arrives.
        for (int i = 0; i < s.backRepeats; ++i) {
            device->keyDown(VK_ESCAPE);
            device->runUntilIdle();
        }
        device->keyUp(VK_ESCAPE);
        device->runUntilIdle();
        const auto dialogs = windowsOf("Dialog");
        ASSERT_EQ(dialogs.size(), s.dialogOpen ? 1u : 0u);
        if (!s.dialogOpen) {
            // The field's own notifications (command 1002) come between; the dialog ends by Cancel.
            const auto& events = recorder.events();
            // Searched for rather than compared as a sequence, since the field's notifications
            // make the log's exact contents vary with its editing.
            EXPECT_NE(std::find(events.begin(), events.end(), "command 2"), events.end());
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.back(), "ended 2");
            // The dialog has already ended, so there is no field to inspect and nothing to cancel.
            continue;
        }
        const auto edits = windowsOf("EDIT");
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0]["state"]["text"].get<std::string>().size(), static_cast<std::size_t>(s.textLeft));
        EXPECT_EQ(focusedId(), ID_EDIT);
        // Cancels by command and not by the Back key, which would erase the remaining character in
        // the first scenario instead of closing the dialog.
        PostMessageW(reinterpret_cast<HWND>(dialogs[0]["handle"].get<std::uintptr_t>()), WM_COMMAND, IDCANCEL, 0);
        device->runUntilIdle();
    }
}

// The two results differ, 7 for the inner dialog and 5 for the outer, so a result handed to the
// wrong call would show. The nested call has to return before the outer one can.
const std::vector<std::string> nestedDialogSequence{
    "outer init", "inner init", "inner ok", "nested returned 7", "outer ended 5",
};

TEST_F(ShellDeviceTest, NestedModalDialogEndsWithItsOwnResult) {
    spawn([] {
        const INT_PTR result = DialogBoxParamW(instance(), MAKEINTRESOURCEW(DIALOG_MAIN), nullptr, outerDialogProc, 0);
        recorder.add("outer ended " + std::to_string(result));
    });
    device->runUntilIdle();
    // Up wraps from the edit to the button and Action presses it, which opens the second dialog
    // from inside the first one's procedure.
    pressAll({VK_UP, VK_RETURN});
    auto dialogs = windowsOf("Dialog");
    ASSERT_EQ(dialogs.size(), 2u);
    // The title tells the dialogs apart, so the test does not depend on the order in which
    // windowsOf lists them. Both names refer into dialogs and must not be used after it is
    // reassigned below.
    const auto& inner = dialogs[0]["title"] == "Save as" ? dialogs[0] : dialogs[1];
    const auto& outer = dialogs[0]["title"] == "Save as" ? dialogs[1] : dialogs[0];
    EXPECT_TRUE(inner["foreground"].get<bool>());
    EXPECT_FALSE(outer["enabled"].get<bool>()) << "the owner is disabled while the nested dialog runs";

    // Action ends the inner dialog; its owner must be enabled again and have its former focus
    // back.
    press(VK_RETURN);
    dialogs = windowsOf("Dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0]["enabled"].get<bool>());
    EXPECT_EQ(focusedId(), ID_BUTTON) << "the focus goes back where it was";

    press(VK_ESCAPE);
    EXPECT_TRUE(sameSequence(nestedDialogSequence, recorder.events()));
}

// A dialog procedure's return value says just whether it handled the message. The answer the
// sender gets for WM_NOTIFY travels through DWL_MSGRESULT, here 77, a value that TRUE or FALSE
// could not be mistaken for.
INT_PTR answeringProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_NOTIFY) {
        SetWindowLongPtrW(hwnd, DWL_MSGRESULT, 77);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// Uses a modeless dialog on the test's own thread, so the item functions can be called directly
// with no device run in between.
TEST_F(ShellDeviceTest, DialogItemsByIdentifier) {
    HWND dialog = CreateDialogParamW(instance(), MAKEINTRESOURCEW(DIALOG_MAIN), nullptr, answeringProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, ID_EDIT);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetDlgCtrlID(edit), ID_EDIT);
    EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
    // Read straight after the failed GetDlgItem, before another call can replace the error.
    EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);

    // Controls are placed in pixels, 1.5 to a dialog unit: the edit at (40, 3) 26 x 13 units.
    RECT r{};
    // Both rectangles are in screen coordinates; subtracting the dialog's corner gives the
    // position inside it.
    GetWindowRect(edit, &r);
    RECT d{};
    GetWindowRect(dialog, &d);
    // 40 units make 60 pixels and 26 make 39. The odd sizes are cut down, not rounded: 3 units are
    // 4.5 pixels and give 4, 13 units are 19.5 and give 19.
    EXPECT_EQ(r.left - d.left, 60);
    EXPECT_EQ(r.top - d.top, 4);
    EXPECT_EQ(r.right - r.left, 39);
    EXPECT_EQ(r.bottom - r.top, 19);

    struct Case {
        std::u16string text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // Spaces around the number are accepted, trailing letters are not. Limits follow the sign
    // flag: 4294967295 is the largest unsigned value and one more fails, while 2147483648 is one
    // too many for a signed read. Failures give 0, so translated is what tells them from a real
    // zero.
    const Case cases[] = {
        {u"1500", FALSE, TRUE, 1500},       {u" 42 ", FALSE, TRUE, 42},          {u"-5", TRUE, TRUE, static_cast<UINT>(-5)},
        {u"-5", FALSE, FALSE, 0},           {u"12a", FALSE, FALSE, 0},           {u"", FALSE, FALSE, 0},
        {u"4294967295", FALSE, TRUE, 4294967295u}, {u"4294967296", FALSE, FALSE, 0}, {u"2147483648", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetDlgItemTextW(dialog, ID_EDIT, c.text.c_str()));
        // Neither TRUE nor FALSE, so a call that leaves the flag untouched fails the comparison.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, ID_EDIT, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated) << std::string(c.text.begin(), c.text.end());
    }
    // The argument is unsigned, and the final TRUE makes its bits read as signed, giving "-300"
    // instead of a large positive number.
    SetDlgItemInt(dialog, ID_EDIT, static_cast<UINT>(-300), TRUE);
    WCHAR text[8];
    EXPECT_EQ(GetDlgItemTextW(dialog, ID_EDIT, text, 8), 4u);
    EXPECT_EQ(std::u16string(text), u"-300");
    // The size counts the terminator, so a buffer of 3 holds two characters, "-3". The control
    // keeps its full text, as the length of 4 below shows.
    EXPECT_EQ(GetDlgItemTextW(dialog, ID_EDIT, text, 3), 2u) << "cut to the buffer";
    EXPECT_EQ(SendDlgItemMessageW(dialog, ID_EDIT, WM_GETTEXTLENGTH, 0, 0), 4);

    NMHDR header{edit, static_cast<UINT_PTR>(ID_EDIT), 0};
    EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, ID_EDIT, reinterpret_cast<LPARAM>(&header)), 77)
        << "a handled message answers with DWL_MSGRESULT";
    // The low word is the default button's identifier and the high word marks that there is one.
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_TRUE(DestroyWindow(dialog));
    // The handle is dead after DestroyWindow, so ending the dialog has to fail.
    EXPECT_FALSE(EndDialog(dialog, 1));
}

// Three ways to fail: a control of an unknown class, a missing resource and a null template. All
// return -1, which differs from the identifiers that recordingProc ends with, and leave neither a
// window nor an event behind.
TEST_F(ShellDeviceTest, DialogsThatCannotBeMadeAnswerMinusOne) {
    static constexpr std::array<ce::DialogItemTemplate, 1> strayItems{{{9, u"NoSuchClass", u"", 0, 0, 0, 0, 9, 9}}};
    static constexpr ce::DialogTemplate stray{200, u"Stray", u"Tahoma", 8, 0, 0, 0, 0, 50, 50, strayItems};
    EXPECT_EQ(DialogBoxIndirectParamW(instance(), &stray, nullptr, recordingProc, 0), -1);
    EXPECT_EQ(DialogBoxParamW(instance(), MAKEINTRESOURCEW(999), nullptr, recordingProc, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(DialogBoxIndirectParamW(instance(), nullptr, nullptr, recordingProc, 0), -1);
    EXPECT_TRUE(windowsOf("Dialog").empty());
    EXPECT_TRUE(recorder.events().empty()) << "no WM_INITDIALOG for a dialog that was never made";
}

// SHInitDialog resizes the dialog while it is being called, so the resulting WM_SIZE is logged
// before the "init" line that holds its return value.
INT_PTR fullScreenProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SHINITDLGINFO info{SHIDIM_FLAGS, hwnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        recorder.add("init " + std::to_string(SHInitDialog(&info)));
        return TRUE;
    }
    if (message == WM_SIZE)
        recorder.add("size " + std::to_string(LOWORD(static_cast<std::uintptr_t>(lParam))) + "x" +
                     std::to_string(HIWORD(static_cast<std::uintptr_t>(lParam))));
    return FALSE;
}

TEST_F(ShellDeviceTest, FullScreenDialogFillsTheClientArea) {
    HWND dialog = CreateDialogParamW(instance(), MAKEINTRESOURCEW(DIALOG_NESTED), nullptr, fullScreenProc, 0);
    ASSERT_NE(dialog, nullptr);
    RECT r{};
    GetWindowRect(dialog, &r);
    // The area between y = 22 and y = 294 is 272 pixels high, matching the second size event,
    // 240x272.
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 22, 240, 294}));
    // 156 x 129 units when made, then the client area.
    EXPECT_TRUE(sameSequence({"size 234x193", "size 240x272", "init 1"}, recorder.events()));
    // The three flags passed by fullScreenProc joined together: 1 | 4 | 8.
    EXPECT_EQ(windowsOf("Dialog")[0]["state"]["fullScreenFlags"], 13);

    // The shell keeps the focused control across a deactivation.
    HWND main = CreateDialogParamW(instance(), MAKEINTRESOURCEW(DIALOG_MAIN), nullptr, answeringProc, 0);
    // The same structure must serve both calls below: deactivation stores the focused control in
    // it and activation reads it back.
    SHACTIVATEINFO activation{};
    activation.cbSize = sizeof(activation);
    SetFocus(GetDlgItem(main, ID_LIST));
    EXPECT_TRUE(SHHandleWMActivate(main, WA_INACTIVE, 0, &activation, 0));
    EXPECT_EQ(activation.hwndLastFocus, GetDlgItem(main, ID_LIST));
    // Moves the focus away on purpose; without this the list would still have it and the check
    // after WA_ACTIVE would prove nothing.
    SetFocus(GetDlgItem(main, ID_EDIT));
    EXPECT_TRUE(SHHandleWMActivate(main, WA_ACTIVE, 0, &activation, 0));
    EXPECT_EQ(GetFocus(), GetDlgItem(main, ID_LIST));
    EXPECT_TRUE(SHHandleWMSettingChange(dialog, 0, 0, &activation));
    DestroyWindow(main);
    DestroyWindow(dialog);
}

// A dialog that erases its background with the button face and leaves WM_PAINT to the default handling.
INT_PTR erasingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_ERASEBKGND: {
        recorder.add("erase");
        // Larger than the dialog, so the fill covers it at whatever size it has. The test expects
        // these exact numbers in the display list.
        RECT all{0, 0, 1000, 1000};
        FillRect(reinterpret_cast<HDC>(wParam), &all, GetSysColorBrush(COLOR_BTNFACE));
        // Tells the sender of WM_ERASEBKGND that the background is done; the TRUE returned below
        // only says that the message was handled.
        SetWindowLongPtrW(hwnd, DWL_MSGRESULT, 1);
        return TRUE;
    }
    // FALSE passes the message on to the default handling, which then asks for the erase. That is
    // why "paint" comes before "erase" in the log.
    case WM_PAINT: recorder.add("paint"); return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, IDCANCEL);
        return TRUE;
    default: return FALSE;
    }
}

TEST_F(ShellDeviceTest, ADialogIsErasedByTheDefaultPaintingAndShowsWhatItDrew) {
    spawn([] { DialogBoxParamW(instance(), MAKEINTRESOURCEW(DIALOG_NESTED), nullptr, erasingProc, 0); });
    device->runUntilIdle();
    EXPECT_TRUE(sameSequence({"paint", "erase"}, recorder.events())) << "a new dialog paints once, erased";
    auto dialogs = windowsOf("Dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    const nlohmann::json& picture = dialogs[0]["state"]["displayList"];
    // A single drawing operation shows that the background was filled once and nothing was drawn
    // over it.
    ASSERT_EQ(picture.size(), 1u) << picture.dump();
    EXPECT_EQ(picture[0]["op"], "fillRect");
    EXPECT_EQ(picture[0]["rect"], nlohmann::json({0, 0, 1000, 1000}));

    // What a layout map does after moving the controls: the dialog is erased and validated at once.
    recorder.clear();
    HWND dialog = reinterpret_cast<HWND>(dialogs[0]["handle"].get<std::uintptr_t>());
    SendMessageW(dialog, WM_SETREDRAW, FALSE, 0);
    SendMessageW(dialog, WM_SETREDRAW, TRUE, 0);
    // RDW_ERASE asks for the background again and RDW_UPDATENOW for painting without waiting for
    // the queue to empty.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    device->runUntilIdle();
    EXPECT_TRUE(sameSequence({"paint", "erase"}, recorder.events()));
    RECT r{};
    // Nothing may be left to paint: an area that stayed invalid would bring further WM_PAINT
    // messages.
    EXPECT_FALSE(GetUpdateRect(dialog, &r, FALSE));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    device->runUntilIdle();
    EXPECT_TRUE(windowsOf("Dialog").empty());
}

} // namespace
} // namespace shelltest
