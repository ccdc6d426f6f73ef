// Whole-device tests of the editor's dialogs: the device boots with the service, and a program standing at
// the configuration program's path (so that the service takes its dialogs as capture windows) runs the
// test's body on its user-interface thread while the test presses hardware keys and reads the screen.
#pragma once

#include "shared/Commands.h"
#include "tests/device/sim/WholeDevice.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tapvane::editor::testing {

struct SentCommand {
    WPARAM wParam;
    ULONG_PTR code;
    std::vector<std::uint8_t> payload;
};

class EditorDeviceTest : public sim::testing::WholeDeviceTest {
protected:
    using Body = std::function<void(HINSTANCE instance, CommandSender& service)>;

    // The service runs without a layout unless the test gives one, so that keys reach the dialogs as typed.
    void bootEditor(std::optional<tools::LayoutImage> layout = std::nullopt);
    // Puts the test's program at the configuration program's path, once the device is booted.
    void bootEditorProgram();
    // Starts the program, which runs `body`; returns once the device is idle again (a dialog waiting for
    // keys, or the body done).
    void start(Body body);
    bool programRunning();

    // Hardware keys: "d:Softkey2 u:Softkey2 t:10" and the like.
    void keys(std::string_view script) { play(script); }
    void press(std::string_view key);
    // Types the text on the device keyboard, Shift held for the characters that need it.
    void type(std::u16string_view text);

    // The shown window of the class ("Dialog", "MNU", ...) with this title, or one with any title.
    std::optional<nlohmann::json> window(std::string_view className, std::string_view title = {});
    // The dialog's control with this id; the test fails when there is none.
    nlohmann::json control(std::string_view dialogTitle, int id);
    // The id of the control that has the focus, -1 when the focus is on no control.
    int focusId();
    std::string controlText(std::string_view dialogTitle, int id) {
        return control(dialogTitle, id)["state"].value("text", "");
    }
    // The list view's rows as "Key|Fake|Shift|Option|String".
    std::vector<std::string> keyListRows();
    // The open popup menu's items: their texts, "(grey)" appended to a greyed one.
    std::vector<std::string> menuItems();
    // Moves the open popup menu's highlight to the item with this text and presses Action on it.
    void chooseMenuItem(std::string_view text);
    // Opens the "Menu" softkey's popup and chooses the item.
    void menuCommand(std::string_view text);

    // Called in the body, on the program's thread: after `delayMs` of device time, sends the dialog titled
    // `title` the WM_INITMENUPOPUP the device sends when a submenu opens (a popup of its own, the submenu's
    // position in the low word of lParam), as if it arrived while the dialog's menu is open.
    static void sendSubmenuPopupAfter(UINT delayMs, std::u16string title, WORD position);

    // Commands the program sent to the service, in order.
    std::vector<SentCommand> sentCommands();
    std::size_t countSent(ULONG_PTR code);

private:
    DWORD process_ = 0;
};

} // namespace tapvane::editor::testing
