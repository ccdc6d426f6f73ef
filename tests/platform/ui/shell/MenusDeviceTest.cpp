// Popup menus and softkey menu bars on a booted device.
#include "ShellDeviceTest.h"
#include "TestResources.h"

#include <ce/dialogs.h>
#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/menubar.h>
#include <ce/menus.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shelltest {
namespace {

using ce::kernel::test::spawn;
using ce::kernel::test::TestWindows;

// Finds the menu by its window class alone, whatever its title, so it can be asked from the test
// as well as from inside a window procedure.
bool menuShown() {
    HWND menu = FindWindowW(u"MNU", nullptr);
    return menu && IsWindowVisible(menu);
}

// Dispatches what is already queued and returns without waiting. A command that a menu posts to
// its owner is seen only if this runs before the owner is destroyed.
void drainMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Turns the two menu messages into event lines. For WM_INITMENUPOPUP it notes the low word of
// lParam, the item count and whether a menu window is visible at that moment; "shown 0" thus
// proves that the owner hears of the popup before it appears. It answers nothing, so the message
// stays unhandled.
std::optional<LRESULT> recordMenuMessages(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENUPOPUP)
        recorder.add("initmenupopup " + std::to_string(LOWORD(static_cast<std::uintptr_t>(lParam))) + " items " +
                     std::to_string(GetMenuItemCount(reinterpret_cast<HMENU>(wParam))) + " shown " +
                     std::to_string(menuShown()));
    if (message == WM_COMMAND) recorder.add("command " + std::to_string(LOWORD(wParam)));
    return std::nullopt;
}

// One run of the popup: the flags it is tracked with, the keys pressed once it is open, and the
// exact events expected from opening to closing.
struct TrackScenario {
    const char* name;
    UINT flags;
    std::vector<BYTE> keys;
    std::vector<std::string> events;
};

// The popup holds Copy 40004, Paste 40005, a separator and Undo 40028. It opens on Copy, so one
// Down gives 40005, and the digit 3 gives 40028 because the separator has no number. 0x14 joins
// TPM_CENTERALIGN and TPM_VCENTERALIGN. TPM_NONOTIFY leaves out the initmenupopup line.
const TrackScenario trackScenarios[] = {
    {"Action chooses the highlighted item", TPM_RETURNCMD | 0x14, {VK_DOWN, VK_RETURN},
     {"initmenupopup 0 items 4 shown 0", "returned 40005"}},
    {"Action at once chooses the first item", TPM_RETURNCMD, {VK_RETURN},
     {"initmenupopup 0 items 4 shown 0", "returned 40004"}},
    {"Back dismisses with 0", TPM_RETURNCMD | 0x14, {VK_DOWN, VK_ESCAPE}, {"initmenupopup 0 items 4 shown 0", "returned 0"}},
    {"a digit chooses its item, the separator unnumbered", TPM_RETURNCMD, {'3'},
     {"initmenupopup 0 items 4 shown 0", "returned 40028"}},
    {"Up from the first item wraps to the last", TPM_RETURNCMD, {VK_UP, VK_RETURN},
     {"initmenupopup 0 items 4 shown 0", "returned 40028"}},
    {"the right softkey dismisses", TPM_RETURNCMD | TPM_NONOTIFY, {VK_DOWN, VK_TSOFT2}, {"returned 0"}},
    {"without TPM_RETURNCMD the command is posted", 0, {VK_RETURN}, {"initmenupopup 0 items 4 shown 0",
                                                                   "returned 1", "command 40004"}},
};

TEST_F(ShellDeviceTest, TrackPopupMenuExShowsAnMnuWindowUntilChosenOrDismissed) {
    for (const TrackScenario& s : trackScenarios) {
        SCOPED_TRACE(s.name);
        recorder.clear();
        // Copied by value into the thread's function, which runs only once the device does.
        const UINT flags = s.flags;
        spawn([flags] {
            HWND owner = TestWindows::create(recordMenuMessages);
            HMENU popup = CreatePopupMenu();
            AppendMenuW(popup, MF_STRING, 40004, u"Copy");
            AppendMenuW(popup, MF_STRING, 40005, u"Paste");
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(popup, MF_STRING, 40028, u"Undo");
            // Does not return until the menu closes, so the "returned" line is recorded only after
            // the test has pressed its keys.
            const BOOL answer = TrackPopupMenuEx(popup, flags, 120, 160, owner, nullptr);
            recorder.add("returned " + std::to_string(answer));
            DestroyMenu(popup);
            // Without TPM_RETURNCMD the choice arrives as a posted WM_COMMAND, which is why
            // "command 40004" follows "returned 1" in the table.
            drainMessages();
            DestroyWindow(owner);
        });
        // Runs the new thread up to the open menu; the checks below look at it while
        // TrackPopupMenuEx is still waiting for a key.
        device->runUntilIdle();
        ASSERT_TRUE(menuShown()) << "the menu is a visible window of class MNU while it is open";
        const auto menus = windowsOf("MNU");
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0]["state"]["highlight"], 0) << "a popup opens with its first item highlighted";
        EXPECT_EQ(menus[0]["state"]["items"].size(), 4u);
        EXPECT_TRUE(menus[0]["focus"].get<bool>()) << "the menu has the keyboard";
        // Only the centred scenarios fix the position: the middle of the rectangle must be the
        // point 120, 160 given to TrackPopupMenuEx.
        if (flags & 0x14) {
            const auto rect = menus[0]["rect"];
            EXPECT_EQ((rect[0].get<int>() + rect[2].get<int>()) / 2, 120) << "centred on the point";
            EXPECT_EQ((rect[1].get<int>() + rect[3].get<int>()) / 2, 160);
        }
        for (BYTE vk : s.keys) press(vk);
        EXPECT_FALSE(menuShown());
        EXPECT_TRUE(windowsOf("MNU").empty());
        EXPECT_TRUE(sameSequence(s.events, recorder.events()));
    }
}

// A private message by which the test asks the service's window to open its menu.
constexpr UINT SHOW_MENU = WM_USER + 36;

// As the service shows its action menu over another program: the menu is tracked inside the window
// procedure of a window on one thread while the focus is on a window of another.
TEST_F(ShellDeviceTest, MenuOverAnotherThreadsWindowTakesTheKeysAndGivesThemBack) {
    // Filled in by the two threads through references, so they may be read only after the device
    // has run.
    HWND editor = nullptr, service = nullptr;
    spawn([&editor] {
        editor = TestWindows::create(
            [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                // Records the keys that reach the editor. The Return that chooses from the menu
                // must not show up here, only the later A.
                if (message == WM_KEYDOWN) recorder.add("editor key " + hex(wParam));
                return std::nullopt;
            },
            u"Notes", WS_VISIBLE);
        SetForegroundWindow(editor);
        SetFocus(editor);
        ce::kernel::test::runMessageLoop();
    });
    spawn([&service] {
        service = TestWindows::create([](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != SHOW_MENU) return std::nullopt;
            HMENU popup = CreatePopupMenu();
            AppendMenuW(popup, MF_STRING, 40004, u"Copy");
            AppendMenuW(popup, MF_STRING, 40005, u"Paste");
            // 0x114 is TPM_RETURNCMD with the two centring flags, so the chosen id comes back as
            // the result and no WM_COMMAND is sent. The window procedure stays inside this call
            // while the menu is open.
            recorder.add("returned " + std::to_string(TrackPopupMenuEx(popup, 0x114, 120, 160, hwnd, nullptr)));
            DestroyMenu(popup);
            return 0;
        });
        ce::kernel::test::runMessageLoop();
    });
    device->runUntilIdle();
    ASSERT_TRUE(editor && service);
    // Posted rather than sent: a send would wait for the window procedure, which returns only
    // after a key closes the menu, and that key is pressed further down.
    PostMessageW(service, SHOW_MENU, 0, 0);
    device->runUntilIdle();
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(focusedClass(), "MNU");
    pressAll({VK_RETURN});
    EXPECT_FALSE(menuShown());
    EXPECT_EQ(focusedClass(), "TestWindow") << "the keyboard goes back to the editor";
    press('A');
    EXPECT_TRUE(sameSequence({"returned 40004", "editor key 0x41"}, recorder.events()));
    // Ends both message loops while the local handles the threads refer to still exist.
    PostMessageW(editor, WM_QUIT, 0, 0);
    PostMessageW(service, WM_QUIT, 0, 0);
    device->runUntilIdle();
}

// The state shared between the tests and the dialog procedure, which runs on a spawned thread.
// `barId` must be set before the dialog is created, and `bar` is valid only after WM_INITDIALOG
// has been handled.
HWND bar = nullptr;
WORD barId = MENUBAR_MAIN;
// Makes the left softkey's command open a second dialog. It outlives a single test, so the test
// that sets it must clear it again.
bool leftOpensNested = false;

// The dialog that the left softkey can open on top of the first: it ends with IDOK on that command
// and on nothing else.
INT_PTR nestedOkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(hwnd, IDOK);
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

// Creates the menu bar named by `barId` when the dialog starts, then records menu messages and
// closes on OK or Cancel. The dialog's result is the command's id, so OK shows up as "ended 1" and
// Cancel as "ended 2".
INT_PTR menuBarDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SHMENUBARINFO info{};
        info.cbSize = SHMENUBARINFO_DEVICE_SIZE;
        info.hwndParent = hwnd;
        // Three kinds of bar: the plain one asks to hide the SIP button, id 0 asks for a bar
        // without buttons, and other ids use the defaults.
        info.dwFlags = barId == MENUBAR_PLAIN ? SHCMBF_HIDESIPBUTTON : barId == 0 ? SHCMBF_EMPTYBAR : 0;
        info.nToolBarId = barId;
        info.hInstRes = instance();
        // A failed creation leaves null here, which the tests check before they press a softkey.
        bar = SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
        return TRUE;
    }
    recordMenuMessages(hwnd, message, wParam, lParam);
    // The nested dialog runs inside this WM_COMMAND, so its line is recorded only once it has
    // closed, after the "command 40010" that opened it.
    if (message == WM_COMMAND && LOWORD(wParam) == 40010 && leftOpensNested)
        recorder.add("nested returned " + std::to_string(DialogBoxParamW(instance(), MAKEINTRESOURCEW(DIALOG_NESTED),
                                                                          hwnd, nestedOkProc, 0)));
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(hwnd, LOWORD(wParam));
    return message == WM_COMMAND;
}

// Only starts the thread; the caller must run the device until idle before the dialog and its bar
// exist. Clearing `bar` first keeps a handle from an earlier dialog from passing for the new one.
void openMenuBarDialog(WORD id) {
    barId = id;
    bar = nullptr;
    spawn([] {
        const INT_PTR result = DialogBoxParamW(instance(), MAKEINTRESOURCEW(DIALOG_NESTED), nullptr, menuBarDialogProc, 0);
        recorder.add("ended " + std::to_string(result));
    });
}

// Keys pressed on a dialog with the main menu bar, and the events they must cause, in order.
struct SoftkeyScenario {
    const char* name;
    std::vector<BYTE> keys;
    std::vector<std::string> events;
};

// The right softkey's popup opens on its first item: two Downs reach the third, 40043, as the
// digit 3 does. The second item is a submenu whose first entry is 40042. Up wraps to the last,
// Close, which sends command 1. A grey item leaves the popup open, so those rows need a final
// Escape.
const SoftkeyScenario softkeyScenarios[] = {
    {"the left softkey sends its command", {VK_TSOFT1}, {"command 40010"}},
    {"the right softkey opens its popup after WM_INITMENUPOPUP", {VK_TSOFT2, VK_DOWN, VK_DOWN, VK_RETURN},
     {"initmenupopup 101 items 7 shown 0", "command 40043"}},
    {"a digit chooses from a softkey's popup", {VK_TSOFT2, '3'}, {"initmenupopup 101 items 7 shown 0", "command 40043"}},
    {"Back closes the popup without a command", {VK_TSOFT2, VK_ESCAPE}, {"initmenupopup 101 items 7 shown 0"}},
    {"a submenu's item", {VK_TSOFT2, VK_DOWN, VK_RIGHT, VK_RETURN},
     {"initmenupopup 101 items 7 shown 0", "command 40042"}},
    {"a submenu's item by digits", {VK_TSOFT2, '2', '1'}, {"initmenupopup 101 items 7 shown 0", "command 40042"}},
    {"a grey item's digit does nothing", {VK_TSOFT2, '4', VK_ESCAPE}, {"initmenupopup 101 items 7 shown 0"}},
    {"a grey item does nothing", {VK_TSOFT2, VK_UP, VK_UP, VK_RETURN, VK_ESCAPE}, {"initmenupopup 101 items 7 shown 0"}},
    {"Close is the sheet's OK", {VK_TSOFT2, VK_UP, VK_RETURN}, {"initmenupopup 101 items 7 shown 0", "command 1", "ended 1"}},
};

TEST_F(ShellDeviceTest, SoftkeysPressTheMenuBarsButtons) {
    for (const SoftkeyScenario& s : softkeyScenarios) {
        SCOPED_TRACE(s.name);
        recorder.clear();
        openMenuBarDialog(MENUBAR_MAIN);
        device->runUntilIdle();
        ASSERT_NE(bar, nullptr);
        for (BYTE vk : s.keys) press(vk);
        EXPECT_FALSE(menuShown());
        EXPECT_TRUE(sameSequence(s.events, recorder.events()));
        // Cancels the dialog if the scenario left it open; after Close there is none to find. The
        // "command 2" and "ended 2" this records come after the comparison and are cleared before
        // the next scenario.
        for (const auto& d : windowsOf("Dialog"))
            PostMessageW(reinterpret_cast<HWND>(d["handle"].get<std::uintptr_t>()), WM_COMMAND, IDCANCEL, 0);
        device->runUntilIdle();
    }
}

// The right softkey's popup keeps its frame off the screen's side, and its submenu opens where it covers
// least of its parent: here, with no room on the right, on the left.
TEST_F(ShellDeviceTest, ASoftkeysPopupAndItsSubmenuStayClearOfTheEdgeAndOfEachOther) {
    openMenuBarDialog(MENUBAR_MAIN);
    device->runUntilIdle();
    ASSERT_NE(bar, nullptr);
    press(VK_TSOFT2);
    auto menus = windowsOf("MNU");
    ASSERT_EQ(menus.size(), 1u);
    // A copy, because `menus` is replaced once the submenu is open. The right edge of 238 leaves 2
    // pixels of the 240 wide screen, and 294 is where the menu bar begins.
    const auto parent = menus[0]["rect"];
    EXPECT_EQ(parent[2], 238) << parent;
    EXPECT_EQ(parent[3], 294) << parent;
    press(VK_DOWN);
    press(VK_RIGHT);
    menus = windowsOf("MNU");
    ASSERT_EQ(menus.size(), 2u);
    // The order in which the two windows are listed is not relied on: the submenu is the one whose
    // rectangle differs from the parent's.
    const auto& submenu = menus[0]["rect"] == parent ? menus[1]["rect"] : menus[0]["rect"];
    EXPECT_LE(submenu[2].get<int>(), parent[0].get<int>()) << "the submenu " << submenu << " covers its parent " << parent;
    EXPECT_GE(submenu[0].get<int>(), 2) << submenu;
    // Two Escapes, as there are two levels: the submenu goes first, then the popup.
    press(VK_ESCAPE);
    press(VK_ESCAPE);
    for (const auto& d : windowsOf("Dialog"))
        PostMessageW(reinterpret_cast<HWND>(d["handle"].get<std::uintptr_t>()), WM_COMMAND, IDCANCEL, 0);
    device->runUntilIdle();
}

TEST_F(ShellDeviceTest, MenuBarButtonsAreReadAndChangedByToolbarMessages) {
    openMenuBarDialog(MENUBAR_MAIN);
    device->runUntilIdle();
    ASSERT_NE(bar, nullptr);
    TBBUTTON button{};
    // TB_GETBUTTON takes a position, while TB_SETBUTTONINFO below takes a command id; the id read
    // here links the two.
    ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&button)));
    EXPECT_EQ(button.idCommand, 40010);
    WCHAR text[] = u"Deactivate";
    TBBUTTONINFO info{};
    info.cbSize = TBBUTTONINFO_DEVICE_SIZE;
    // Only the text is marked as given, so the other fields, left at zero, do not touch the
    // button.
    info.dwMask = TBIF_TEXT;
    info.pszText = text;
    EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFO, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(&info)));
    const auto bars = windowsOf("MenuBar");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]["rect"], nlohmann::json({0, 294, 240, 320})) << "over the softkey strip";
    EXPECT_EQ(bars[0]["state"]["resourceId"], MENUBAR_MAIN);
    EXPECT_EQ(bars[0]["state"]["buttons"][0]["text"], "Deactivate");
    EXPECT_EQ(bars[0]["state"]["buttons"][1]["text"], "Menu");
    EXPECT_TRUE(bars[0]["state"]["buttons"][1]["popup"].get<bool>());
    // Looks the bar up again from its owner window, which must lead to the same handle.
    EXPECT_EQ(SHFindMenuBar(reinterpret_cast<HWND>(bars[0]["state"]["owner"].get<std::uintptr_t>())), bar);
}

TEST_F(ShellDeviceTest, AButtonCreatedDisabledWorksOnceEnabled) {
    openMenuBarDialog(MENUBAR_PLAIN);
    device->runUntilIdle();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(windowsOf("MenuBar")[0]["state"]["buttons"][1]["text"], "Retry");
    press(VK_TSOFT2);
    EXPECT_TRUE(recorder.events().empty()) << "a disabled softkey does nothing";
    // Addressed by command id. The same softkey that did nothing before must now send 1019; the
    // left one then sends 1, which ends the dialog.
    EXPECT_TRUE(SendMessageW(bar, TB_ENABLEBUTTON, CMD_RETRY, TRUE));
    pressAll({VK_TSOFT2, VK_TSOFT1});
    EXPECT_TRUE(sameSequence({"command 1019", "command 1", "ended 1"}, recorder.events()));
}

TEST_F(ShellDeviceTest, AModelessDialogsOwnLoopGetsItsSoftkeysThroughIsDialogMessage) {
    // Set directly, since openMenuBarDialog would start a modal dialog with a loop of its own.
    barId = MENUBAR_MAIN;
    spawn([] {
        HWND dialog = CreateDialogParamW(instance(), MAKEINTRESOURCEW(DIALOG_NESTED), nullptr, menuBarDialogProc, 0);
        ShowWindow(dialog, SW_SHOW);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // A message that IsDialogMessageW has handled must not be dispatched again. The
            // softkey has to reach the bar by this route, and the single "command 40010" expected
            // below shows that it is not handled twice.
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        DestroyWindow(dialog);
    });
    device->runUntilIdle();
    EXPECT_EQ(windowsOf("Dialog")[0]["state"]["run"], "modeless");
    press(VK_TSOFT1);
    EXPECT_TRUE(sameSequence({"command 40010"}, recorder.events()));
    // The loop above belongs to the test, so WM_QUIT ends it, and the thread then destroys the
    // dialog itself.
    PostMessageW(bar ? GetParent(bar) : nullptr, WM_QUIT, 0, 0);
    device->runUntilIdle();
    EXPECT_TRUE(windowsOf("Dialog").empty());
}

TEST_F(ShellDeviceTest, APlainMessageLoopGetsItsSoftkeysExactlyOnce) {
    HWND window = nullptr;
    spawn([&window] {
        window = TestWindows::create(recordMenuMessages, u"Plain", WS_VISIBLE);
        SHMENUBARINFO info{};
        info.cbSize = SHMENUBARINFO_DEVICE_SIZE;
        info.hwndParent = window;
        info.nToolBarId = MENUBAR_MAIN;
        info.hInstRes = instance();
        // Leaves a line that no expected sequence contains, so a missing bar fails the comparison
        // with its reason.
        if (!SHCreateMenuBar(&info)) recorder.add("no menu bar");
        SetForegroundWindow(window);
        ce::kernel::test::runMessageLoop();
        DestroyWindow(window);
    });
    device->runUntilIdle();
    ASSERT_NE(window, nullptr);
    // Two key-downs with one release count as a single press, so just one "command 40010" may be
    // recorded.
    device->keyDown(VK_TSOFT1);
    device->keyDown(VK_TSOFT1); // the keyboard's repeat
    device->keyUp(VK_TSOFT1);
    device->runUntilIdle();
    pressAll({VK_TSOFT2, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_TRUE(sameSequence({"command 40010", "initmenupopup 101 items 7 shown 0", "command 40043"}, recorder.events()));
    EXPECT_FALSE(menuShown());

    // A disabled window takes no keys, its softkeys included.
    recorder.clear();
    // The same softkey is tried disabled and then enabled again, so the silence can only come from
    // the window's state.
    EnableWindow(window, FALSE);
    press(VK_TSOFT1);
    EXPECT_TRUE(recorder.events().empty());
    EnableWindow(window, TRUE);
    press(VK_TSOFT1);
    EXPECT_TRUE(sameSequence({"command 40010"}, recorder.events()));
    PostMessageW(window, WM_QUIT, 0, 0);
    device->runUntilIdle();
}

TEST_F(ShellDeviceTest, ASoftkeyPressesOnceWhileHeldAndAgainAfterADialogItOpened) {
    openMenuBarDialog(MENUBAR_MAIN);
    device->runUntilIdle();
    // Down, down, up is one held key: the repeat must not send the command a second time.
    device->keyDown(VK_TSOFT1);
    device->keyDown(VK_TSOFT1); // the keyboard's repeat
    device->keyUp(VK_TSOFT1);
    device->runUntilIdle();
    EXPECT_TRUE(sameSequence({"command 40010"}, recorder.events()));

    recorder.clear();
    // From here the left softkey opens the nested dialog and Return closes it with IDOK. Going
    // round twice shows that the key does not stay marked as held when its release went to another
    // window.
    leftOpensNested = true;
    // The softkey's release reaches the dialog it opened; the next press still counts.
    pressAll({VK_TSOFT1, VK_RETURN, VK_TSOFT1, VK_RETURN});
    leftOpensNested = false;
    EXPECT_TRUE(sameSequence({"command 40010", "nested returned 1", "command 40010", "nested returned 1"},
                             recorder.events()));
}

// Each case spoils one field of an otherwise valid request, so the error code can be tied to that
// field.
TEST_F(ShellDeviceTest, MenuBarsThatCannotBeMadeSayWhy) {
    HWND owner = TestWindows::create(nullptr, u"owner", WS_VISIBLE);
    struct Case {
        const char* name;
        DWORD cbSize;
        HWND parent;
        UINT id;
        DWORD error;
    };
    const Case cases[] = {
        {"a size the device does not know", 40, owner, MENUBAR_MAIN, ERROR_INVALID_PARAMETER},
        {"no owner window", SHMENUBARINFO_DEVICE_SIZE, nullptr, MENUBAR_MAIN, ERROR_INVALID_PARAMETER},
        {"no such menu bar resource", SHMENUBARINFO_DEVICE_SIZE, owner, 555, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SHMENUBARINFO info{};
        info.cbSize = c.cbSize;
        info.hwndParent = c.parent;
        info.nToolBarId = c.id;
        info.hInstRes = instance();
        // Clears the error left by the previous case, so the code read afterwards belongs to this
        // call.
        SetLastError(0);
        EXPECT_FALSE(SHCreateMenuBar(&info)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_EQ(info.hwndMB, nullptr) << c.name;
    }
    EXPECT_TRUE(windowsOf("MenuBar").empty());
    // 0x77 is no menu's handle. The result of 0 looks the same as a dismissed menu, so the last
    // error is what tells the two apart.
    EXPECT_EQ(TrackPopupMenuEx(reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(0x77)), TPM_RETURNCMD, 0, 0, owner,
                               nullptr),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    DestroyWindow(owner);
}

TEST_F(ShellDeviceTest, AnEmptyBarHasNoButtonsAndItsSoftkeysDoNothing) {
    // Id 0 makes the dialog procedure ask for SHCMBF_EMPTYBAR: the bar window exists but has no
    // buttons.
    openMenuBarDialog(0);
    device->runUntilIdle();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 0);
    EXPECT_TRUE(windowsOf("MenuBar")[0]["state"]["buttons"].empty());
    pressAll({VK_TSOFT1, VK_TSOFT2});
    EXPECT_TRUE(recorder.events().empty());
    // Escape still works as the dialog's Cancel, so the dialog ends with 2 although neither
    // softkey did anything.
    press(VK_ESCAPE);
    EXPECT_TRUE(sameSequence({"command 2", "ended 2"}, recorder.events()));
}

} // namespace
} // namespace shelltest
