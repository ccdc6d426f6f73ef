// Key-code capture with the real service: the dialog records and swallows keys for 1500 ms after the first
// key-down, then the keys act normally; Retry, the capture window chain, and keys while another window is
// in front.
#include "tests/config/editor/EditorHarness.h"

#include "config/editor/EditorResources.h"
#include "config/editor/GetKeyCodeDialog.h"
#include "config/editor/KeyConfigDialog.h"
#include "config/editor/KeyListDialog.h"

#include <ce/windows.h>

namespace tapvane::editor::testing {
namespace {

// Drives the capture dialog inside a simulated editor program while the service watches the keys.
// During a period the service hands key events to the dialog by WM_COPYDATA and keeps them from
// acting; the dialog lists their codes in hexadecimal. When the period ends, the window that
// captured before gets the role back and keys work the dialog again, so OK can return the selected
// code. A test opens the dialog first, then presses keys and moves the clock. takeCaptureWindow
// also clears the role, so it belongs after the last capture a test needs.
class CaptureTest : public EditorDeviceTest {
protected:
    void openCapture(bool service = true) {
        Boot how;
        how.layout.reset();
        how.startService = service;
        boot(how);
        bootEditorProgram();
        // Run returns only when the dialog ends, so tests look at code_ after the program has
        // stopped.
        start([this](HINSTANCE instance, CommandSender& commands) {
            GetKeyCodeDialog dialog(instance, code_, commands);
            dialog.Run(nullptr);
        });
        ASSERT_TRUE(window("Dialog", "Get key code"));
    }
    nlohmann::json codes() { return control("Get key code", IDC_CAPTURED_CODES)["state"]; }
    // Retry is the second softkey, button 1 of the menu bar. Without a bar the answer is false,
    // the same as for a disabled button.
    bool retryEnabled() {
        const auto bar = window("MenuBar");
        return bar && (*bar)["state"]["buttons"][1].value("enabled", false);
    }
    // The service's capture window, found by clearing it: the test ends its capture with it.
    HWND takeCaptureWindow() {
        return reinterpret_cast<HWND>(sendToService(0, CMD_SET_CAPTURE_WINDOW, 0, nullptr));
    }
    // Gives a null handle when no such dialog is open, so a handle needed for a later comparison
    // is fetched while its dialog is still showing.
    HWND dialogHandle(std::string_view title) {
        const auto dialog = window("Dialog", title);
        return dialog ? reinterpret_cast<HWND>(dialog->value("handle", std::uintptr_t{0})) : nullptr;
    }

    std::u16string code_;
};

TEST_F(CaptureTest, ASoftkeyIsRecordedAndSwallowedUntilThePeriodEnds) {
    openCapture();
    EXPECT_FALSE(retryEnabled());
    press("Softkey1");
    EXPECT_EQ(codes()["items"], nlohmann::json::array({"0x70"}));
    EXPECT_TRUE(programRunning()) << "the OK softkey was swallowed";
    // The press after 1400 ms does not start the period again: Retry is enabled 100 ms later, at
    // 1500, where a restart would have held it back until 2900.
    keys("t:1400");
    press("Softkey1");
    EXPECT_TRUE(programRunning()) << "still within 1500 ms of the first key-down";
    keys("t:100");
    EXPECT_TRUE(retryEnabled());
    press("Softkey1");
    EXPECT_FALSE(programRunning());
    EXPECT_EQ(code_, u"0x70");
}

TEST_F(CaptureTest, EachCodeIsListedOnceAndTheNewestSelected) {
    openCapture();
    press("A");
    press("B");
    press("A");
    EXPECT_EQ(codes()["items"], nlohmann::json::array({"0x41", "0x42"}));
    // The second A adds no row and does not move the selection back to row 0; it stays on B, the
    // last code added.
    EXPECT_EQ(codes()["selection"], 1);
    EXPECT_EQ(codes()["topIndex"], 0) << "both codes fit the list, so the earlier one stays in view";
    EXPECT_EQ(codes()["shown"].size(), 2u);
}

TEST_F(CaptureTest, AfterThePeriodTheKeysMoveInTheListAndActionAccepts) {
    openCapture();
    press("A");
    press("B");
    keys("t:1500");
    // Up now acts on the list, moving the selection from row 1 to row 0, and this is why Enter
    // returns A's code and not B's.
    press("Up");
    EXPECT_EQ(codes()["selection"], 0);
    EXPECT_EQ(codes()["items"].size(), 2u) << "nothing more is recorded";
    press("Enter");
    EXPECT_FALSE(programRunning());
    EXPECT_EQ(code_, u"0x41");
}

TEST_F(CaptureTest, RetryEmptiesTheListAndStartsANewPeriod) {
    openCapture();
    press("A");
    keys("t:1500");
    HWND dialog = dialogHandle("Get key code");
    press("Softkey2"); // Retry
    EXPECT_TRUE(codes()["items"].empty());
    EXPECT_FALSE(retryEnabled());
    // Far longer than a period, to show that time spent before the first key-down does not count.
    keys("t:5000");
    EXPECT_FALSE(retryEnabled()) << "a period starts with its first key-down";
    keys("d:C u:C t:1499");
    EXPECT_FALSE(retryEnabled());
    keys("t:1");
    EXPECT_TRUE(retryEnabled());
    EXPECT_EQ(codes()["items"], nlohmann::json::array({"0x43"}));
    press("Softkey2");
    EXPECT_FALSE(retryEnabled()) << "Retry pressed a second time";
    EXPECT_TRUE(codes()["items"].empty());
    // Asked last because the question itself takes the role away from the dialog.
    EXPECT_EQ(takeCaptureWindow(), dialog) << "the dialog captures again";
}

TEST_F(CaptureTest, AKeyPressedBeforeTheCaptureIsReleasedNormally) {
    openCapture();
    // Held when the capture began: its key-up is not the capture's to swallow.
    keys("u:Enter");
    press("A");
    EXPECT_EQ(deviceTrace("-> swallow").size(), 2u) << "A's key-down and key-up only";
}

TEST_F(CaptureTest, CopyDataThatIsNoKeyEventIsAnsweredZeroAndRecordsNothing) {
    openCapture();
    HWND dialog = dialogHandle("Get key code");
    std::uint32_t shortEvent = 0x41;
    // The right command with only 4 bytes, less than one KBDLLHOOKSTRUCT; reading a whole event
    // from it would run past the data.
    COPYDATASTRUCT tooShort{CMD_KEY_EVENT, sizeof shortEvent, &shortEvent};
    KBDLLHOOKSTRUCT event{0x41, 0, 0, 0, 0};
    // The opposite case: a complete event under a command that is not the one for key events.
    COPYDATASTRUCT otherCommand{CMD_LOAD_LAYOUT, sizeof event, &event};
    // Starting at -1 makes sure that each 0 checked below is an answer from the dialog.
    LRESULT replies[3] = {-1, -1, -1};
    asProgram([&] {
        replies[0] = SendMessageW(dialog, WM_COPYDATA, WM_KEYDOWN, 0);
        replies[1] = SendMessageW(dialog, WM_COPYDATA, WM_KEYDOWN, reinterpret_cast<LPARAM>(&tooShort));
        replies[2] = SendMessageW(dialog, WM_COPYDATA, WM_KEYDOWN, reinterpret_cast<LPARAM>(&otherCommand));
    });
    EXPECT_EQ(replies[0], 0);
    EXPECT_EQ(replies[1], 0);
    EXPECT_EQ(replies[2], 0);
    EXPECT_TRUE(codes()["items"].empty());
}

TEST_F(CaptureTest, WithoutTheServiceNothingIsRecordedAndOkReturnsNothing) {
    openCapture(false);
    press("A");
    EXPECT_TRUE(codes()["items"].empty());
    // With no service nothing is swallowed, so OK works at once without waiting for a period, and
    // the empty list gives an empty code.
    press("Softkey1");
    EXPECT_FALSE(programRunning());
    EXPECT_EQ(code_, u"");
}

TEST_F(CaptureTest, KeysWhileAnotherWindowIsInFrontAreNeitherRecordedNorSwallowed) {
    openCapture();
    const auto notes = window("NotesMain");
    ASSERT_TRUE(notes) << "Notes runs behind the dialog";
    HWND notesWindow = reinterpret_cast<HWND>(notes->value("handle", std::uintptr_t{0}));
    asProgram([&] { SetForegroundWindow(notesWindow); });
    // Lets the change of foreground finish before the key is pressed, or Q could still meet the
    // dialog in front.
    device().runUntilIdle();
    press("Q");
    EXPECT_TRUE(codes()["items"].empty());
    EXPECT_EQ(text(), u"q") << "the key reached Notes";
}

// The capture started from the key config dialog, which is the capture window while it is open.
class NestedCaptureTest : public CaptureTest {
protected:
    void openKeyConfig() {
        bootEditor();
        start([this](HINSTANCE instance, CommandSender& commands) {
            KeyEntry entry;
            entry.keyType = static_cast<std::uint8_t>(CodeType::VKey);
            entry.vk = 0x45;
            KeyConfigDialog dialog(instance, entry, commands);
            dialog.Run(nullptr);
            // Copied only after the dialog has closed, so vk_ stays -1 while it is open and a test
            // sees the code the dialog left in the entry.
            vk_ = entry.vk;
        });
        ASSERT_TRUE(window("Dialog", "Key Config"));
    }
    int vk_ = -1;
};

TEST_F(NestedCaptureTest, TheKeyConfigDialogHoldsTheRoleAgainBetweenAPeriodAndRetry) {
    openKeyConfig();
    HWND keyConfig = dialogHandle("Key Config");
    menuCommand("Get key code...");
    ASSERT_TRUE(window("Dialog", "Get key code"));
    // During a period the right softkey is a key like any other: it is listed as 0x71 and Retry
    // does not act.
    press("Softkey2"); // recorded, not Retry
    EXPECT_EQ(codes()["items"], nlohmann::json::array({"0x71"}));
    keys("t:1500");
    EXPECT_EQ(takeCaptureWindow(), keyConfig);
}

TEST_F(NestedCaptureTest, TheChosenCodeGoesIntoTheFieldTheMenuWasOpenedFrom) {
    openKeyConfig();
    menuCommand("Get key code...");
    press("Softkey1");
    keys("t:1500");
    press("Enter");
    ASSERT_FALSE(window("Dialog", "Get key code"));
    EXPECT_EQ(controlText("Key Config", IDC_CODE_EDIT), "0x70");
    EXPECT_EQ(focusId(), IDC_CODE_EDIT);
    // Fetched before OK closes the dialog, because afterwards there is no window left to look it
    // up by.
    HWND keyConfig = dialogHandle("Key Config");
    press("Softkey1");
    EXPECT_EQ(vk_, 0x70);
    EXPECT_NE(takeCaptureWindow(), keyConfig) << "the key config dialog gave the role back when it closed";
}

TEST_F(NestedCaptureTest, FromTheKeyListTheCodeGoesIntoTheShiftKeyField) {
    bootEditor();
    KeyLayout layout;
    start([&](HINSTANCE instance, CommandSender& commands) {
        KeyListDialog(instance, layout, commands).Run(nullptr);
    });
    menuCommand("Get Key Code...");
    press("Softkey1");
    keys("t:1500");
    // Unlike the key config dialog, the key list does not capture, so the end of the period leaves
    // the role empty.
    EXPECT_EQ(takeCaptureWindow(), nullptr) << "no window captured before";
    press("Softkey1");
    EXPECT_EQ(controlText("Key List", IDC_CODE_EDIT), "0x70");
}

} // namespace
} // namespace tapvane::editor::testing
