#pragma once

#include <ce/menubar.h>
#include <ce/resources.h>

#include <string>
#include <vector>

namespace ce::shell {

struct MenuBarButton {
    int idCommand = 0;
    std::u16string text;
    BYTE fsState = TBSTATE_ENABLED;
    BYTE fsStyle = TBSTYLE_BUTTON;
    int submenu = -1; // the popup of the bar's menu this button opens, -1 for a plain command
    int image = -1;
    DWORD_PTR lParam = 0;

    bool enabled() const { return (fsState & TBSTATE_ENABLED) != 0; }
};

// A softkey menu bar's buttons: the left one (index 0) over Softkey1, the right one (index 1) over
// Softkey2, with the toolbar messages' view of them.
struct MenuBarModel {
    WORD resourceId = 0;
    std::vector<MenuBarButton> buttons;

    // The buttons of a menu bar resource, their texts taken from the module's string table.
    static MenuBarModel fromTemplate(const MenuBarTemplate& bar, HINSTANCE strings);

    int indexOfCommand(int idCommand) const;
    bool getButton(std::size_t index, TBBUTTON& out) const;
    // TB_SETBUTTONINFO / TB_GETBUTTONINFO: `which` is a command, or an index with TBIF_BYINDEX. The
    // answer is the button's index, or -1 for an unknown button or a cbSize the device does not know.
    int setButtonInfo(WPARAM which, const TBBUTTONINFOW& info);
    int getButtonInfo(WPARAM which, TBBUTTONINFOW& info) const;
    bool enableButton(int idCommand, bool enable);

private:
    int resolve(WPARAM which, const TBBUTTONINFOW& info) const;
};

} // namespace ce::shell
