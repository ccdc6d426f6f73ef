// The window-free halves of the dialog manager, the menu bar and the message box.
#include "TestResources.h"

#include "ui/shell/DialogNavigation.h"
#include "ui/shell/MenuBarModel.h"
#include "ui/shell/MessageBoxLayout.h"
#include "ui/shell/ResourceTable.h"

#include <ce/dialogs.h>
#include <ce/keyboard.h>
#include <ce/msgbox.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ce::shell::DialogKeyAction;

// Each row pairs a key with the answer a control gives to WM_GETDLGCODE and the action the dialog
// must take. DLGC_WANTALLKEYS keeps Up, Enter and Escape with the control, while DLGC_WANTARROWS
// claims only the arrows, so Escape still cancels there.
TEST(DialogKeyActionTest, ControlsClaimKeysThroughTheirDialogCode) {
    struct Case {
        UINT vk;
        LRESULT code;
        DialogKeyAction action;
    };
    // Order of precedence matters for Enter: a control that wants all keys keeps it, a button is
    // clicked in place of the default command, and with code 0 the default command runs. Left and
    // 'A' stay with the control even with code 0.
    const Case cases[] = {
        {VK_DOWN, 0, DialogKeyAction::FocusNext},
        {VK_UP, DLGC_WANTCHARS | DLGC_HASSETSEL, DialogKeyAction::FocusPrevious},
        {VK_DOWN, DLGC_WANTARROWS, DialogKeyAction::LeaveToControl},
        {VK_UP, DLGC_WANTALLKEYS, DialogKeyAction::LeaveToControl},
        {VK_RETURN, 0, DialogKeyAction::DefaultCommand},
        {VK_RETURN, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, DialogKeyAction::ClickButton},
        {VK_RETURN, DLGC_BUTTON, DialogKeyAction::ClickButton}, // a check box
        {VK_RETURN, DLGC_WANTALLKEYS, DialogKeyAction::LeaveToControl},
        {VK_ESCAPE, DLGC_WANTARROWS, DialogKeyAction::Cancel},
        {VK_ESCAPE, DLGC_WANTALLKEYS, DialogKeyAction::LeaveToControl},
        {VK_LEFT, 0, DialogKeyAction::LeaveToControl},
        {'A', 0, DialogKeyAction::LeaveToControl},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ce::shell::dialogKeyAction(c.vk, c.code), c.action) << "vk " << c.vk << " code " << c.code;
}

// The three flags of a row are tab stop, visible and enabled, and a control needs all of them to
// take the focus. Only indexes 1 and 4 qualify here.
TEST(DialogKeyActionTest, TabOrderSkipsWhatCannotTakeTheFocusAndWraps) {
    const std::vector<ce::shell::TabStopView> controls{
        {false, true, true}, // static
        {true, true, true},  // edit
        {true, false, true}, // hidden
        {true, true, false}, // disabled
        {true, true, true},  // list
    };
    struct Case {
        int current;
        bool previous;
        int expected;
    };
    // A current index of -1 means nothing is focused yet: forward then starts at the first
    // eligible control (1), backward at the last (4). Going on from 4 runs off the end, skips the
    // static at 0 and lands on 1.
    const Case cases[] = {{-1, false, 1}, {1, false, 4}, {4, false, 1}, {1, true, 4}, {-1, true, 4}, {4, true, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ce::shell::nextTabStop(controls, c.current, c.previous), c.expected)
            << c.current << (c.previous ? " back" : " on");
    // With no eligible control, or no controls at all, the search has to end with -1 instead of
    // circling for ever.
    const std::vector<ce::shell::TabStopView> none{{false, true, true}};
    EXPECT_EQ(ce::shell::nextTabStop(none, -1, false), -1);
    EXPECT_EQ(ce::shell::nextTabStop({}, -1, false), -1);
}

TEST(DialogKeyActionTest, DialogUnitsAreOneAndAHalfPixels) {
    EXPECT_EQ(ce::shell::dialogUnitsToPixels(160), 240);
    // 13 units are 19.5 pixels, and the half is dropped rather than rounded up.
    EXPECT_EQ(ce::shell::dialogUnitsToPixels(13), 19);
    EXPECT_EQ(ce::shell::dialogUnitsToPixels(0), 0);
}

// The back result is IDCANCEL where the box has a Cancel button and IDOK where OK is the only
// button. Yes/No and Abort/Retry/Ignore have neither, so back has no answer and the optional stays
// empty.
TEST(MessageBoxLayoutTest, ButtonsDefaultsAndBackByType) {
    struct Case {
        UINT type;
        std::vector<int> buttons;
        std::size_t defaultIndex;
        std::optional<int> back;
        ce::shell::MessageBoxIcon icon;
    };
    using Icon = ce::shell::MessageBoxIcon;
    // In the first two rows the lowest hex digit is 0, which gives the single OK button, and the
    // next digit picks the icon. The 0x10000 bit must not disturb either choice.
    const Case cases[] = {
        {0x10030, {IDOK}, 0, IDOK, Icon::Warning}, // the service's Enter-key warning
        {0x10010, {IDOK}, 0, IDOK, Icon::Error},   // "Runtime Exception"
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, 1, IDCANCEL, Icon::None},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, 0, std::nullopt, Icon::Question},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, 2, IDCANCEL, Icon::None},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, 2, std::nullopt, Icon::None},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, {IDRETRY, IDCANCEL}, 0, IDCANCEL, Icon::Information},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, 0, std::nullopt, Icon::None}, // no third button to default to
    };
    for (const Case& c : cases) {
        // The type is printed in hex on failure so it can be matched against the flag values of
        // the row.
        auto layout = ce::shell::layoutMessageBox(c.type);
        EXPECT_EQ(layout.buttons, c.buttons) << std::hex << c.type;
        EXPECT_EQ(layout.defaultIndex, c.defaultIndex) << std::hex << c.type;
        EXPECT_EQ(layout.backResult, c.back) << std::hex << c.type;
        EXPECT_EQ(layout.icon, c.icon) << std::hex << c.type;
    }
}

using MenuBarModelTest = ::testing::Test;

// The labels come from string ids in the template: 120 resolves to "Activate" and 119 to "Menu".
// The submenu value 0 is the last field of the second button. Index 2 is one past the end, so
// getButton returns false.
TEST_F(MenuBarModelTest, ButtonsTakeTheirTextsFromTheStringTable) {
    auto model = ce::shell::MenuBarModel::fromTemplate(shelltest::menuBars[0], shelltest::instance());
    ASSERT_EQ(model.buttons.size(), 2u);
    EXPECT_EQ(model.buttons[0].text, u"Activate");
    EXPECT_EQ(model.buttons[1].text, u"Menu");
    EXPECT_EQ(model.buttons[1].submenu, 0);
    TBBUTTON button{};
    ASSERT_TRUE(model.getButton(0, button));
    EXPECT_EQ(button.idCommand, static_cast<int>(shelltest::CMD_ACTIVATE));
    EXPECT_FALSE(model.getButton(2, button));
}

// The first argument is a command id unless TBIF_BYINDEX is in the mask, when it is a position.
// Success returns the button's index, which is 0 for CMD_ACTIVATE, and failure returns -1.
TEST_F(MenuBarModelTest, SetButtonInfoByCommandOrIndex) {
    auto model = ce::shell::MenuBarModel::fromTemplate(shelltest::menuBars[0], shelltest::instance());
    WCHAR deactivate[] = u"Deactivate";
    TBBUTTONINFOW info{};
    info.cbSize = TBBUTTONINFO_DEVICE_SIZE;
    info.dwMask = TBIF_TEXT;
    info.pszText = deactivate;
    EXPECT_EQ(model.setButtonInfo(shelltest::CMD_ACTIVATE, info), 0);
    EXPECT_EQ(model.buttons[0].text, u"Deactivate");

    // Six units hold five characters and the terminator, so "Deactivate" is cut to "Deact".
    WCHAR read[6];
    TBBUTTONINFOW query{};
    // This structure size is accepted as well as the device size used above.
    query.cbSize = sizeof(TBBUTTONINFOW);
    query.dwMask = TBIF_TEXT | TBIF_COMMAND | TBIF_BYINDEX;
    query.pszText = read;
    query.cchText = 6;
    EXPECT_EQ(model.getButtonInfo(0, query), 0);
    EXPECT_EQ(std::u16string(read), u"Deact");
    EXPECT_EQ(query.idCommand, static_cast<int>(shelltest::CMD_ACTIVATE));

    info.cbSize = 28;
    EXPECT_EQ(model.setButtonInfo(shelltest::CMD_ACTIVATE, info), -1) << "a size the device does not know";
    // A valid size is put back first, otherwise the next two calls would fail for their size and
    // not for the unknown command or the index past the end.
    info.cbSize = TBBUTTONINFO_DEVICE_SIZE;
    EXPECT_EQ(model.setButtonInfo(12345, info), -1);
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    EXPECT_EQ(model.setButtonInfo(2, info), -1);
}

// The second button of menuBars[1] has state 0 in its template, so it starts without
// TBSTATE_ENABLED.
TEST_F(MenuBarModelTest, ButtonCreatedDisabledIsEnabledLater) {
    auto model = ce::shell::MenuBarModel::fromTemplate(shelltest::menuBars[1], shelltest::instance());
    EXPECT_EQ(model.buttons[1].text, u"Retry");
    EXPECT_FALSE(model.buttons[1].enabled());
    EXPECT_TRUE(model.enableButton(static_cast<int>(shelltest::CMD_RETRY), true));
    EXPECT_TRUE(model.buttons[1].enabled());
    TBBUTTONINFOW info{};
    info.cbSize = TBBUTTONINFO_DEVICE_SIZE;
    // Only the state is selected by the mask, and a state of 0 clears the enabled bit again. The
    // result 1 is the position of CMD_RETRY.
    info.dwMask = TBIF_STATE;
    info.fsState = 0;
    EXPECT_EQ(model.setButtonInfo(shelltest::CMD_RETRY, info), 1);
    EXPECT_FALSE(model.buttons[1].enabled());
    EXPECT_FALSE(model.enableButton(999, true));
}

} // namespace
