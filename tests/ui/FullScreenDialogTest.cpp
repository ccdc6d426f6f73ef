/*
 * Runs a full-screen dialog on the test device and checks its placement, layout, focus, keys and
 * endings. The fixture starts the dialog on its own thread and lets the device run until it is
 * idle; a test then sends or posts messages, or presses keys, and looks at window rectangles, the
 * focus or the recorder's events. Commands and the end of the dialog are both written to that
 * shared recorder, so their order can be compared. A dialog must have ended before the fixture
 * starts the next one, because start() replaces the object its thread is using.
 */
#include "tests/platform/ui/shell/ShellDeviceTest.h"

#include "ui/AllKeysSubclass.h"
#include "ui/DialogRedraw.h"
#include "ui/FullScreenDialog.h"

#include "kernel/Programs.h"

#include <ce/commctrl.h>
#include <ce/gdi.h>
#include <ce/keyboard.h>
#include <ce/windows.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vela {
namespace {

using ce::kernel::test::spawn;
using shelltest::recorder;
using shelltest::sameSequence;

// A dialog shaped like the key list: a field, a list below it that fills the rest, a button under the list.
constexpr WORD kDialogId = 116;
constexpr int kFieldId = 1002, kListId = 1026, kButtonId = 1008;
constexpr DWORD kTabStop = WS_VISIBLE | WS_TABSTOP;
// Positions are in dialog units. Here one unit comes to 1.5 pixels both ways, cut to whole pixels:
// the 156 x 177 template becomes 234 x 265, the list's top 19 becomes 28 and the button's top 146
// becomes 219. The pixel values in the tests below rest on this.
constexpr std::array<ce::DialogItemTemplate, 3> kItems{{
    {kFieldId, u"EDIT", u"", kTabStop | WS_BORDER, 0, 40, 3, 26, 13},
    {kListId, u"SysListView32", u"", kTabStop | LVS_REPORT | LVS_SINGLESEL, 0, 0, 19, 156, 125},
    {kButtonId, u"BUTTON", u"Refresh", kTabStop, 0, 2, 146, 48, 12},
}};
constexpr std::array<ce::DialogTemplate, 1> kDialogs{
    {{kDialogId, u"Key List", u"Tahoma", 8, 0, 0, 0, 0, 156, 177, kItems}}};
constexpr ce::ModuleResources kResources{kDialogs, {}, {}, {}, {}};

// The library is registered on the first call; later calls hand out the same instance.
HINSTANCE testInstance() {
    static HINSTANCE const registered = ce::kernel::registerLibrary(u"\\Windows\\uitest.dll", &kResources);
    return registered;
}

// Work that a test has the dialog's own thread do, so that nothing else of that thread runs in between.
constexpr UINT WM_RUN_ON_DIALOG = WM_USER + 7;
// Set this before sending WM_RUN_ON_DIALOG, since the handler calls it without a check. The
// message itself has no room for a callable with captures.
std::function<void(HWND)> onDialogThread;

class KeyListLikeDialog : public FullScreenDialog {
public:
    KeyListLikeDialog(AllKeysSubclass::Mode mode, int rows)
        : FullScreenDialog(testInstance(), kDialogId), mode_(mode), rows_(rows) {}

protected:
    // An engaged result answers the message, even when it is 0; nullopt leaves it to the base
    // class. Confusing the two would stop OK or Cancel from ending the dialog.
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM) override {
        switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_RUN_ON_DIALOG:
            onDialogThread(hwnd());
            return 0;
        case WM_COMMAND:
            // The field's own notifications are no commands.
            if (HIWORD(wParam) != 0) return std::nullopt;
            return OnCommand(LOWORD(wParam));
        default:
            return std::nullopt;
        }
    }

private:
    LRESULT OnInitDialog() {
        // The list's sides one border outside the client area and its bottom one border below it.
        const std::array<AnchorEntry, 4> anchors{{
            {kListId, 0, ANCHOR_SET_LEFT | ANCHOR_REF_LEFT, -GetSystemMetrics(SM_CXBORDER)},
            {kListId, 0, ANCHOR_SET_RIGHT | ANCHOR_REF_RIGHT, GetSystemMetrics(SM_CXBORDER)},
            {kListId, 0, ANCHOR_SET_BOTTOM | ANCHOR_REF_BOTTOM, GetSystemMetrics(SM_CYBORDER)},
            {ANCHOR_END, 0, 0, 0},
        }};
        // The field is in neither map, which lets a test check that unlisted controls stay where
        // the template put them.
        constexpr std::array<ResizeEntry, 3> resize{{{kListId, RESIZE_SIZE_X | RESIZE_SIZE_Y},
                                                     {kButtonId, RESIZE_MOVE_Y},
                                                     {RESIZE_MARKER, RESIZE_END}}};
        // Applies the anchors first and then records the resize map, so the list's overhang of one
        // border is part of what later sizes start from.
        InitFullScreen(anchors, resize);
        HWND list = GetDlgItem(hwnd(), kListId);
        for (int i = 0; i < rows_; ++i) {
            // One digit is formed from the index, so the texts are meaningful for up to ten rows.
            std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + i));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            // The item points into the local string, which has to live until SendMessageW returns.
            item.pszText = text.data();
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        AllKeysSubclass::Attach(list, mode_);
        // TRUE lets the dialog manager set the first focus, which goes to the field as the first
        // tab stop. The key tests count on starting there.
        return TRUE;
    }

    std::optional<LRESULT> OnCommand(UINT id) {
        // Recorded before the decision, so commands passed on to the base class show up as well.
        recorder.add("command " + std::to_string(id));
        if (id == kButtonId) return 0;
        return std::nullopt; // the shared behaviour ends the dialog for OK, Cancel, Done and the shell's
                             // Cancel
    }

    AllKeysSubclass::Mode mode_;
    int rows_;
};

RECT screenRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// A vector of numbers compares and prints without operators for RECT.
std::vector<LONG> edges(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Keeps the dialog and its result as members because the thread goes on using both after start()
// has returned.
class FullScreenDialogTest : public shelltest::ShellDeviceTest {
protected:
    // Starts the dialog on a thread of its own and lets the device run until it waits for keys.
    void start(AllKeysSubclass::Mode mode = AllKeysSubclass::Mode::KeepAll, int rows = 3) {
        // The old dialog object is destroyed here, so its Run must have returned by now.
        dialog_ = std::make_unique<KeyListLikeDialog>(mode, rows);
        result_ = 0;
        spawn([this] {
            result_ = dialog_->Run(nullptr);
            // Comes after Run has returned, so in the events it follows the command that ended the
            // dialog.
            recorder.add("ended " + std::to_string(result_));
        });
        device->runUntilIdle();
        // A fatal failure here leaves start() but not the test that called it.
        ASSERT_NE(dialog_->hwnd(), nullptr);
    }
    HWND dialog() const { return dialog_->hwnd(); }
    HWND item(int id) const { return GetDlgItem(dialog(), id); }

    std::unique_ptr<KeyListLikeDialog> dialog_;
    INT_PTR result_ = 0;
};

TEST_F(FullScreenDialogTest, CoversTheScreenWithItsControlsPlaced) {
    start();
    // The dialog begins below the top 22 pixels of the screen, which leaves a client area of 294 -
    // 22 = 272 pixels in height.
    EXPECT_EQ(edges(screenRect(dialog())), (std::vector<LONG>{0, 22, 240, 294}));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(dialog(), GWL_EXSTYLE));
    const auto style = static_cast<DWORD>(GetWindowLongW(dialog(), GWL_STYLE));
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    EXPECT_EQ(windowsOf("Dialog")[0]["state"]["fullScreenFlags"], 13);

    // Anchored against the 234 x 265 template, then grown with the dialog to the client area.
    const int border = GetSystemMetrics(SM_CXBORDER);
    // The bottom is reached in two steps: anchored at 265 + border in the template, then moved by
    // 272 - 265 = 7 to 272 + border, which is 294 + border on the screen.
    const RECT list = screenRect(item(kListId));
    EXPECT_EQ(list.left, -border);
    EXPECT_EQ(list.top, 22 + 28) << "the top stays where the template put it";
    EXPECT_EQ(list.right, 240 + border);
    EXPECT_EQ(list.bottom, 294 + border);
    const RECT field = screenRect(item(kFieldId));
    EXPECT_EQ(edges(field), (std::vector<LONG>{60, 22 + 4, 99, 22 + 4 + 19}))
        << "a control outside the maps stays";
    // 22 + 219 + 7 puts the top at 248; the 7 is again the gain in height over the template.
    const RECT button = screenRect(item(kButtonId));
    const RECT client{0, 22, 240, 294};
    EXPECT_EQ(button.top, 22 + 219 + (client.bottom - client.top - 265))
        << "the button moves down with the dialog";
}

TEST_F(FullScreenDialogTest, NewSizesLayTheControlsOutAgainUnlessMinimised) {
    start();
    // Smaller than the template in both directions. The list shrinks along with it, as a
    // full-screen dialog is not held to its size at set-up the way a child dialog is.
    SetWindowPos(dialog(), nullptr, 0, 22, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    device->runUntilIdle();
    const int border = GetSystemMetrics(SM_CXBORDER);
    RECT list = screenRect(item(kListId));
    EXPECT_EQ(edges(list), (std::vector<LONG>{-border, 22 + 28, 200 + border, 22 + 150 + border}));

    // The 10 x 10 that comes with the minimised state must be ignored, or the list would collapse.
    SendMessageW(dialog(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(10, 10));
    EXPECT_EQ(edges(screenRect(item(kListId))), edges(list)) << "a minimised dialog moves nothing";
    // The message is sent without resizing the window, which is still 200 x 150, so the layout has
    // to take its size from the message. The setting change below then really has to enlarge the
    // window.
    SendMessageW(dialog(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(240, 272));
    EXPECT_EQ(edges(screenRect(item(kListId))),
              (std::vector<LONG>{-border, 50, 240 + border, 22 + 272 + border}));

    // A setting change keeps the dialog full screen.
    SendMessageW(dialog(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(edges(screenRect(dialog())), (std::vector<LONG>{0, 22, 240, 294}));
}

// A map that holds nothing but its end must leave each control in place and still repaint. The
// list is marked for painting first; if its update region is empty after the call, the call itself
// did the painting.
TEST_F(FullScreenDialogTest, EmptyMapsMoveNothingAndStillRedraw) {
    start();
    const std::vector<LONG> list = edges(screenRect(item(kListId)));
    const std::vector<LONG> button = edges(screenRect(item(kButtonId)));
    constexpr std::array<AnchorEntry, 1> noAnchors{{{ANCHOR_END, 0, 0, 0}}};
    constexpr std::array<ResizeEntry, 1> noControls{{{RESIZE_MARKER, RESIZE_END}}};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "anchor map" : "resize map");
        recorder.clear();
        // Has to run on the dialog's thread in one piece, otherwise its message loop could paint
        // the list between the two checks and hide a missing redraw.
        onDialogThread = [&](HWND hwnd) {
            HWND listView = GetDlgItem(hwnd, kListId);
            RECT update{};
            InvalidateRect(listView, nullptr, TRUE);
            recorder.add(GetUpdateRect(listView, &update, FALSE) ? "to paint" : "painted");
            if (pass == 0) {
                ApplyAnchorMap(hwnd, noAnchors);
            } else {
                // A separate layout, independent of the one the dialog set up for itself. At 100 x
                // 100 any control it had recorded as sized or moved would shift visibly.
                ResizeLayout layout;
                layout.Setup(hwnd, noControls);
                layout.Layout(hwnd, 100, 100);
            }
            recorder.add(GetUpdateRect(listView, &update, FALSE) ? "to paint" : "painted");
        };
        // Returns once the work is done, so the locals captured by reference are still alive while
        // it runs.
        SendMessageW(dialog(), WM_RUN_ON_DIALOG, 0, 0);
        EXPECT_TRUE(sameSequence({"to paint", "painted"}, recorder.events())) << "redrawn with its children";
        EXPECT_EQ(edges(screenRect(item(kListId))), list);
        EXPECT_EQ(edges(screenRect(item(kButtonId))), button);
    }
}

TEST_F(FullScreenDialogTest, AChildDialogNeverLaysOutSmallerThanItWasSetUp) {
    // Static, because the constexpr template below refers to this array and needs an address that
    // is a constant.
    static constexpr std::array<ce::DialogItemTemplate, 1> items{
        {{kListId, u"SysListView32", u"", kTabStop, 0, 0, 0, 100, 60}}};
    static constexpr ce::DialogTemplate childTemplate{300, u"", u"Tahoma", 8,    WS_CHILD | WS_VISIBLE, 0, 0,
                                                      0,   100, 60,        items};
    HWND parent = ce::kernel::test::TestWindows::create(nullptr, u"parent", WS_VISIBLE);
    HWND child = CreateDialogIndirectParamW(
        testInstance(), &childTemplate, parent,
        [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0);
    ASSERT_NE(child, nullptr);
    constexpr std::array<ResizeEntry, 2> resize{
        {{kListId, RESIZE_SIZE_X | RESIZE_SIZE_Y}, {RESIZE_MARKER, RESIZE_END}}};
    ResizeLayout layout;
    // Setup takes the child's current size as both the reference and the lower limit: 100 x 60
    // units, which is 150 x 90 pixels.
    layout.Setup(child, resize);
    const std::vector<LONG> recorded = edges(rectInDialog(child, GetDlgItem(child, kListId)));
    layout.Layout(child, 10, 10);
    EXPECT_EQ(edges(rectInDialog(child, GetDlgItem(child, kListId))), recorded)
        << "raised to the size at set-up";
    // Growth is counted from the size at set-up and not from the 10 x 10 asked for before: 200 -
    // 150 = 50 and 120 - 90 = 30.
    layout.Layout(child, 200, 120);
    EXPECT_EQ(edges(rectInDialog(child, GetDlgItem(child, kListId))),
              (std::vector<LONG>{recorded[0], recorded[1], recorded[2] + 50, recorded[3] + 30}));
    // Destroys the child dialog along with its parent.
    DestroyWindow(parent);
}

// A result of 0 stands for a dialog that goes on running. The events list what is recorded between
// the posted message and the next idle state.
struct EndingCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    INT_PTR result;
    std::vector<std::string> events;
};

// The shell's Done and Cancel have ids of their own, yet end with IDOK and IDCANCEL. Closing
// records no command, since WM_CLOSE does not pass through OnCommand.
const EndingCase kEndings[] = {
    {"OK", WM_COMMAND, IDOK, IDOK, {"command 1", "ended 1"}},
    {"Cancel", WM_COMMAND, IDCANCEL, IDCANCEL, {"command 2", "ended 2"}},
    {"the shell's Done", WM_COMMAND, IDM_SHELL_DONE, IDOK, {"command 59280", "ended 1"}},
    {"the shell's Cancel", WM_COMMAND, IDM_SHELL_CANCEL, IDCANCEL, {"command 59281", "ended 2"}},
    {"closing", WM_CLOSE, 0, IDCANCEL, {"ended 2"}},
    {"a command the dialog answers itself", WM_COMMAND, kButtonId, 0, {"command 1008"}},
    {"a command nobody answers", WM_COMMAND, 40001, 0, {"command 40001"}},
};

TEST_F(FullScreenDialogTest, EndsWithTheValueOfItsCommand) {
    for (const EndingCase& c : kEndings) {
        SCOPED_TRACE(c.name);
        start();
        // Drops what was recorded during start-up, so the comparison begins with the posted
        // message.
        recorder.clear();
        // Posted rather than sent, so the message arrives through the dialog's own loop like real
        // input.
        PostMessageW(dialog(), c.message, c.wParam, 0);
        device->runUntilIdle();
        EXPECT_TRUE(sameSequence(c.events, recorder.events()));
        if (c.result != 0) {
            EXPECT_EQ(result_, c.result);
            EXPECT_EQ(dialog(), nullptr);
            EXPECT_TRUE(windowsOf("Dialog").empty());
        } else {
            ASSERT_NE(dialog(), nullptr) << "the dialog still runs";
            // The dialog is still open after an unanswered command and has to be closed before the
            // next round replaces it.
            PostMessageW(dialog(), WM_CLOSE, 0, 0);
            device->runUntilIdle();
            EXPECT_EQ(result_, IDCANCEL);
        }
    }
}

TEST_F(FullScreenDialogTest, ActivationBringsTheFocusBackToTheControlThatHadIt) {
    start();
    // Moves the focus off the first control; otherwise a dialog that simply focused its first tab
    // stop again would pass too.
    press(VK_DOWN); // from the field to the list
    ASSERT_EQ(focusedId(), kListId);
    HWND other = ce::kernel::test::TestWindows::create(nullptr, u"Other", WS_VISIBLE);
    SetForegroundWindow(other);
    device->runUntilIdle();
    SetForegroundWindow(dialog());
    device->runUntilIdle();
    EXPECT_EQ(focusedId(), kListId);
    DestroyWindow(other);
}

struct KeyCase {
    const char* name;
    AllKeysSubclass::Mode mode;
    int rows;
    std::vector<BYTE> keys; // after Down from the field into the list, which has no focused row yet
    long long focusAfter;
    std::string rowAfter; // the focused row's text, "" for none
};

// The first Down inside the list focuses row 0, as no row has the focus before. Four Downs over
// three rows therefore give rows 0, 1 and 2, and the fourth is the one that either stays on row 2
// under KeepAll or goes on to the button under ListEndsToDialog. In an empty list the very first
// key already leaves.
const KeyCase kKeyCases[] = {
    {"the list keeps Up on its first row",
     AllKeysSubclass::Mode::KeepAll,
     3,
     {VK_DOWN, VK_UP, VK_UP},
     kListId,
     "row 0"},
    {"the list keeps Down on its last row",
     AllKeysSubclass::Mode::KeepAll,
     3,
     {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN},
     kListId,
     "row 2"},
    {"the list keeps Action", AllKeysSubclass::Mode::KeepAll, 3, {VK_DOWN, VK_RETURN}, kListId, "row 0"},
    {"Up on the first row goes back to the field",
     AllKeysSubclass::Mode::ListEndsToDialog,
     3,
     {VK_DOWN, VK_UP},
     kFieldId,
     ""},
    {"Down inside the list moves its row",
     AllKeysSubclass::Mode::ListEndsToDialog,
     3,
     {VK_DOWN, VK_DOWN, VK_DOWN},
     kListId,
     "row 2"},
    {"Down on the last row goes on to the button",
     AllKeysSubclass::Mode::ListEndsToDialog,
     3,
     {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN},
     kButtonId,
     ""},
    {"an empty list gives Down to the dialog",
     AllKeysSubclass::Mode::ListEndsToDialog,
     0,
     {VK_DOWN},
     kButtonId,
     ""},
    {"an empty list gives Up to the dialog",
     AllKeysSubclass::Mode::ListEndsToDialog,
     0,
     {VK_UP},
     kFieldId,
     ""},
};

std::string focusedRow(const nlohmann::json& list) {
    // Rows without a "focused" entry count as not focused; if none has it the result is an empty
    // string.
    for (const auto& row : list["state"]["rows"])
        if (row.value("focused", false)) return row["text"];
    return "";
}

TEST_F(FullScreenDialogTest, AllKeysSubclassKeepsTheKeysInTheList) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        start(c.mode, c.rows);
        press(VK_DOWN);
        // Fatal, because the keys below make sense only when they begin in the list.
        ASSERT_EQ(focusedId(), kListId);
        for (BYTE vk : c.keys)
            press(vk);
        EXPECT_EQ(focusedId(), c.focusAfter);
        // An empty rowAfter skips this check. In those rows of the table the focus has moved to
        // another control.
        if (!c.rowAfter.empty()) {
            EXPECT_EQ(focusedRow(windowsOf("SysListView32").at(0)), c.rowAfter);
        }
        EXPECT_NE(dialog(), nullptr) << "no key ended the dialog";
        // Ends the dialog and lets its thread finish before start() replaces it in the next round.
        PostMessageW(dialog(), WM_CLOSE, 0, 0);
        device->runUntilIdle();
    }
}

TEST_F(FullScreenDialogTest, AllKeysSubclassComesOffAgain) {
    start();
    HWND list = item(kListId);
    // OnInitDialog has attached the subclass already, so a second attempt must be refused.
    EXPECT_FALSE(AllKeysSubclass::Attach(list)) << "the list already carries it";
    // The dialog manager asks about a key by passing its message in lParam; the question is built
    // the same way here.
    const MSG down{list, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
    EXPECT_EQ(SendMessageW(list, WM_GETDLGCODE, VK_DOWN, reinterpret_cast<LPARAM>(&down)),
              DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS);
    EXPECT_TRUE(AllKeysSubclass::Detach(list));
    // With the subclass gone the list answers for itself again: arrows and characters, but no
    // longer all keys.
    EXPECT_EQ(SendMessageW(list, WM_GETDLGCODE, VK_DOWN, reinterpret_cast<LPARAM>(&down)),
              DLGC_WANTARROWS | DLGC_WANTCHARS);
    EXPECT_FALSE(AllKeysSubclass::Detach(list));
    EXPECT_FALSE(AllKeysSubclass::Attach(nullptr));
}

} // namespace
} // namespace vela
