// Message boxes, the cursor and accelerators on a booted device.
#include "ShellDeviceTest.h"
#include "TestResources.h"

#include "ui/shell/Cursor.h"
#include "ui/shell/MessageBoxWindow.h"

#include <ce/dialogs.h>
#include <ce/keyboard.h>
#include <ce/msgbox.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shelltest {
namespace {

using ce::kernel::test::spawn;
using ce::kernel::test::TestWindows;

constexpr char16_t ENTER_HELD[] = u"Tapvane Lite did not start because the Enter key has been hold down for one second.";

TEST_F(ShellDeviceTest, MessageBoxShowsItsTextAndIsAnsweredByItsKeys) {
    // MessageBoxW does not return until the box is answered, so it runs in a spawned program while
    // the test drives the device. The "returned" event is recorded only after the answer.
    spawn([] { recorder.add("returned " + std::to_string(MessageBoxW(nullptr, ENTER_HELD, u"Tapvane Lite", 0x10030))); });
    device->runUntilIdle();
    const auto boxes = windowsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["title"], "Tapvane Lite");
    EXPECT_TRUE(boxes[0]["foreground"].get<bool>());
    const auto& state = boxes[0]["state"];
    EXPECT_EQ(state["text"], "Tapvane Lite did not start because the Enter key has been hold down for one second.");
    EXPECT_EQ(state["icon"], "warning");
    EXPECT_EQ(state["buttons"], nlohmann::json::parse(R"([{"id":1,"text":"OK"}])"));
    // The text is set below the caption and right of the icon, broken between words to the box's width.
    const auto& lines = state["lines"];
    ASSERT_GE(lines.size(), 2u) << lines.dump();
    std::string joined;
    // The rectangle is left, top, right, bottom. Its width less 4 pixels is the furthest that a
    // line may reach, measured from the window's left edge like the x of the lines.
    const long right = boxes[0]["rect"][2].get<long>() - boxes[0]["rect"][0].get<long>() - 4;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["x"], 24);
        // Lines are 12 pixels apart: the third one, i = 2, lies at 20 + 24 = 44.
        EXPECT_EQ(lines[i]["y"], 20 + 12 * static_cast<int>(i));
        EXPECT_LE(24 + lines[i]["width"].get<long>(), right) << lines[i].dump();
        // One space is put back at each break, so the joined text matches only if every break
        // replaced exactly one space and no word was lost.
        joined += (i ? " " : "") + lines[i]["text"].get<std::string>();
    }
    EXPECT_EQ(joined, state["text"]);
    press(VK_RETURN);
    EXPECT_TRUE(sameSequence({"returned 1"}, recorder.events()));
    EXPECT_TRUE(windowsOf("MessageBox").empty());
}

// One run of MessageBoxKeysByType: a box of the given type gets the keys in order and must return
// the answer. Keys that the box ignores may come first, as long as the last one closes it.
struct BoxScenario {
    const char* name;
    UINT type;
    std::vector<BYTE> keys;
    int answer;
};

// In the Yes/No case with Back, IDYES can come only from the softkey pressed after it, so the box
// must have stayed open. With MB_DEFBUTTON2 on an OK/Cancel box the default is Cancel, hence
// IDCANCEL for Action.
const BoxScenario boxScenarios[] = {
    {"the right softkey presses the second button", MB_YESNO, {VK_TSOFT2}, IDNO},
    {"Back cannot cancel a Yes/No box", MB_YESNO, {VK_ESCAPE, VK_TSOFT1}, IDYES},
    {"Action presses the default button", MB_OKCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDCANCEL},
    {"Down moves to the third button", MB_YESNOCANCEL, {VK_DOWN, VK_DOWN, VK_RETURN}, IDCANCEL},
    {"Back cancels", MB_RETRYCANCEL, {VK_ESCAPE}, IDCANCEL},
};

TEST_F(ShellDeviceTest, MessageBoxKeysByType) {
    for (const BoxScenario& s : boxScenarios) {
        SCOPED_TRACE(s.name);
        // The recorder is shared by all scenarios; without this the events of the previous box
        // would be compared as well.
        recorder.clear();
        // Copied so that the spawned program holds its own value instead of a reference to the
        // loop variable.
        const UINT type = s.type;
        spawn([type] {
            HWND owner = TestWindows::create(nullptr, u"owner", WS_VISIBLE);
            recorder.add("answer " + std::to_string(MessageBoxW(owner, u"Save?", u"Notes", type)));
            // Asked after the box has returned, to show that the owner was enabled again; the loop
            // over the tree below checks the disabled state while the box is still open.
            recorder.add("owner enabled " + std::to_string(IsWindowEnabled(owner)));
            DestroyWindow(owner);
        });
        device->runUntilIdle();
        ASSERT_EQ(windowsOf("MessageBox").size(), 1u);
        for (const auto& w : tree()) {
            if (w["title"] == "owner") {
                EXPECT_FALSE(w["enabled"].get<bool>()) << "the owner waits for the box";
            }
        }
        for (BYTE vk : s.keys) press(vk);
        EXPECT_TRUE(sameSequence({"answer " + std::to_string(s.answer), "owner enabled 1"}, recorder.events()));
    }
}

// MessageBoxW is called straight from the test here, without spawn: the hook supplies the answer,
// so nobody has to press a key while the call waits.
TEST_F(ShellDeviceTest, MessageBoxHookAnswersWithoutKeys) {
    std::vector<std::u16string> seen;
    ce::shell::setMessageBoxHook([&](const ce::shell::MessageBoxInfo& box) -> std::optional<int> {
        seen.push_back(box.caption + u": " + box.text);
        EXPECT_TRUE(IsWindowVisible(box.window)) << "the hook sees the box on screen";
        return IDRETRY;
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Failed to set keyboard hook!", u"Error", 0x10010 | MB_RETRYCANCEL), IDRETRY);
    // The hook captures the local vector by reference, so it must be gone before this test
    // returns.
    ce::shell::setMessageBoxHook(nullptr);
    EXPECT_EQ(seen, std::vector<std::u16string>{u"Error: Failed to set keyboard hook!"});
    EXPECT_TRUE(windowsOf("MessageBox").empty());
}

TEST_F(ShellDeviceTest, AcceleratorsTurnTheirKeysIntoCommands) {
    EXPECT_EQ(LoadAcceleratorsW(instance(), MAKEINTRESOURCEW(99)), nullptr);
    spawn([] {
        HACCEL table = LoadAcceleratorsW(instance(), MAKEINTRESOURCEW(ACCELERATORS_MAIN));
        HWND window = TestWindows::create(
            [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                // For a command from an accelerator the high word of wParam is 1, which is the
                // "code 1" expected below; the low word is the command id.
                if (message == WM_COMMAND) recorder.add("command " + std::to_string(LOWORD(wParam)) + " code " +
                                                        std::to_string(HIWORD(wParam)));
                if (message == WM_KEYDOWN && wParam == 'S') recorder.add("key S");
                return std::nullopt;
            },
            u"keys", WS_VISIBLE);
        // Key presses go to the focused window of the foreground program, so both calls are needed
        // before the test starts pressing.
        SetForegroundWindow(window);
        SetFocus(window);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // A translated key must not be dispatched as well, or Ctrl+S would record "key S" next
            // to its command.
            if (TranslateAcceleratorW(window, table, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        DestroyAcceleratorTable(table);
    });
    device->runUntilIdle();
    device->keyDown(VK_CONTROL);
    // The same key is pressed twice: with Control held it becomes command 40039, without it the
    // window sees a plain key.
    press('S');
    device->keyUp(VK_CONTROL);
    press('S');
    device->keyDown(VK_SHIFT);
    press(VK_OEM_2);
    device->keyUp(VK_SHIFT);
    device->runUntilIdle();
    EXPECT_TRUE(sameSequence({"command 40039 code 1", "key S", "command 40030 code 1"}, recorder.events()));
    // The program sits in GetMessageW until a WM_QUIT arrives. Posting one to its window ends the
    // loop, and the run afterwards lets it destroy its accelerator table and finish.
    for (const auto& w : tree())
        if (w["title"] == "keys") PostMessageW(reinterpret_cast<HWND>(w["handle"].get<std::uintptr_t>()), WM_QUIT, 0, 0);
    device->runUntilIdle();
}

TEST(CursorTest, WaitCursorShownAndRemoved) {
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait, LoadCursorW(nullptr, IDC_ARROW));
    // The predefined cursors are found only with a null instance.
    EXPECT_EQ(LoadCursorW(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(4)), IDC_WAIT), nullptr);
    // Puts the cursor into a known state, since SetCursor returns the previous one and the next
    // line expects none.
    SetCursor(nullptr);
    EXPECT_EQ(SetCursor(wait), nullptr);
    EXPECT_EQ(ce::shell::currentCursorName(), "wait");
    EXPECT_EQ(SetCursor(nullptr), wait);
    EXPECT_EQ(ce::shell::currentCursorName(), "none");
}

} // namespace
} // namespace shelltest
