// The key config dialog on the whole device: what it shows for an entry, the Key Code field's character
// filter, switching types, what OK makes of the fields, the menu's greying, and keys going on to the
// service while it is the capture window.
#include "tests/config/editor/EditorHarness.h"

#include "config/editor/EditorResources.h"
#include "config/editor/KeyConfigDialog.h"

namespace tapvane::editor::testing {
namespace {

// The entry's type fields are plain bytes, so the two enum values are cast once here and compared
// directly in the tests.
constexpr auto kVKey = static_cast<std::uint8_t>(CodeType::VKey);
constexpr auto kChar = static_cast<std::uint8_t>(CodeType::Char);

// Runs one key config dialog as a program on the device and keeps what it leaves behind. The
// dialog works on entry_, and result_ is written when Run returns, so both are read for the
// outcome after the program has ended.
class KeyConfigTest : public EditorDeviceTest {
protected:
    // The program's lambda captures this and uses entry_ by reference, so the entry is stored in
    // the fixture before start. A test that needs beforeRun_ must set it before calling open,
    // because the lambda runs it ahead of the dialog's construction.
    void open(KeyEntry entry, std::optional<tools::LayoutImage> serviceLayout = std::nullopt) {
        entry_ = std::move(entry);
        bootEditor(std::move(serviceLayout));
        start([this](HINSTANCE instance, CommandSender& service) {
            if (beforeRun_) beforeRun_();
            KeyConfigDialog dialog(instance, entry_, service);
            result_ = dialog.Run(nullptr);
        });
        ASSERT_TRUE(window("Dialog", "Key Config"));
    }
    std::string text(int id) { return controlText("Key Config", id); }
    std::string choice(int id) { return control("Key Config", id)["state"].value("text", ""); }
    bool enabled(int id) { return control("Key Config", id).value("enabled", false); }
    // A control whose state carries no "check" value counts as unticked.
    bool checked(int id) { return control("Key Config", id)["state"].value("check", 0) == 1; }
    // Moves the focus down to the control.
    void focus(int id) {
        // Twelve presses are the limit, so a control that can't be reached fails the assertion
        // below instead of looping forever. Nothing is pressed if the control already has the
        // focus.
        for (int i = 0; i < 12 && focusId() != id; ++i)
            press("Down");
        ASSERT_EQ(focusId(), id);
    }
    // Checks that the program has ended before it looks at result_, which is not set while the
    // dialog is still running.
    void ok() {
        press("Softkey1");
        ASSERT_FALSE(programRunning());
        ASSERT_EQ(result_, IDOK);
    }

    KeyEntry entry_;
    // Zero is neither IDOK nor IDCANCEL, so a dialog that never returned can't pass for either.
    INT_PTR result_ = 0;
    std::function<void()> beforeRun_;
};

// The shift code is a VKey and the option code a Char, so one entry covers both ways a code is
// shown: 0x70 as hexadecimal, '3' as the character itself.
KeyEntry vkeyEntry(std::uint8_t vk) {
    KeyEntry e;
    e.keyType = kVKey;
    e.vk = vk;
    e.shiftCode = {kVKey, 0x70};
    e.optionCode = {kChar, u'3'};
    e.string = u"eE1";
    e.comment = u"the e";
    return e;
}

TEST_F(KeyConfigTest, AFreshEntryOpensAsAnEmptyCharKey) {
    open(freshKeyEntry());
    EXPECT_EQ(focusId(), IDC_CODE_EDIT);
    EXPECT_EQ(text(IDC_CODE_EDIT), "");
    EXPECT_EQ(choice(IDC_KEY_TYPE), "Char");
    EXPECT_FALSE(enabled(IDC_FAKE));
    EXPECT_FALSE(checked(IDC_FAKE));
    EXPECT_FALSE(enabled(IDC_FAKE_CODE));
    EXPECT_EQ(text(IDC_FAKE_CODE), "0x0");
    EXPECT_EQ(choice(IDC_SHIFT_TYPE), "Char");
    EXPECT_EQ(choice(IDC_OPTION_TYPE), "Char");
    EXPECT_EQ(text(IDC_SHIFT_CODE), "");
    EXPECT_EQ(text(IDC_OPTION_CODE), "");
    const auto items = control("Key Config", IDC_KEY_TYPE)["state"]["items"];
    // The order matters to the other tests: VKey comes first, so Left selects it from Char and
    // Right goes back.
    EXPECT_EQ(items, nlohmann::json::array({"VKey", "Char"}));
}

TEST_F(KeyConfigTest, AnEntryShowsItsCodesFakeKeyAndTexts) {
    KeyEntry e = vkeyEntry(0x45);
    e.fakeFlag = 1;
    e.fakeCode = 0x46;
    open(e);
    EXPECT_EQ(text(IDC_CODE_EDIT), "0x45");
    EXPECT_EQ(choice(IDC_KEY_TYPE), "VKey");
    EXPECT_TRUE(checked(IDC_FAKE));
    EXPECT_TRUE(enabled(IDC_FAKE_CODE));
    EXPECT_EQ(text(IDC_FAKE_CODE), "0x46");
    EXPECT_EQ(text(IDC_SHIFT_CODE), "0x70");
    EXPECT_EQ(choice(IDC_SHIFT_TYPE), "VKey");
    EXPECT_EQ(text(IDC_OPTION_CODE), "3");
    EXPECT_EQ(text(IDC_STRING), "eE1");
    EXPECT_EQ(text(IDC_COMMENT), "the e");
}

TEST_F(KeyConfigTest, TheKeyCodeOfACharKeyIsTheOneCharacterTyped) {
    open(freshKeyEntry());
    type(u"a");
    EXPECT_EQ(text(IDC_CODE_EDIT), "a");
    type(u"A");
    EXPECT_EQ(text(IDC_CODE_EDIT), "A");
    type(u"b");
    EXPECT_EQ(text(IDC_CODE_EDIT), "b") << "a new character replaces the text";
    ok();
    // The field last held a lower-case b, which is stored as the key's code 0x42 with shifted 0,
    // not as the character's own value 0x62.
    EXPECT_EQ(entry_.vk, 0x42);
    EXPECT_EQ(entry_.shifted, 0);
}

TEST_F(KeyConfigTest, ACapitalIsStoredShifted) {
    open(freshKeyEntry());
    type(u"A");
    ok();
    EXPECT_EQ(entry_.keyType, kChar);
    EXPECT_EQ(entry_.vk, 0x41);
    EXPECT_EQ(entry_.shifted, 1);
}

// The code is converted, not cleared: A becomes 0x41 and then A again. It returns as a capital, so
// the shifted state outlives the VKey form, whose text doesn't show it.
TEST_F(KeyConfigTest, SwitchingTheKeyTypeShowsTheCodeInTheNewForm) {
    open(freshKeyEntry());
    type(u"A");
    press("Down");
    press("Left");
    EXPECT_EQ(choice(IDC_KEY_TYPE), "VKey");
    EXPECT_EQ(text(IDC_CODE_EDIT), "0x41");
    EXPECT_TRUE(enabled(IDC_FAKE)) << "only a VKey key can be faked";
    press("Right");
    EXPECT_EQ(text(IDC_CODE_EDIT), "A");
    EXPECT_FALSE(enabled(IDC_FAKE));
}

// While the type is Char the box is shown unticked and its field disabled, yet the dialog
// remembers the setting and restores it when VKey is selected again.
TEST_F(KeyConfigTest, AFakeSettingSurvivesATripThroughChar) {
    KeyEntry e = vkeyEntry(0x45);
    e.fakeFlag = 1;
    e.fakeCode = 0x46;
    open(e);
    press("Down");
    press("Right"); // VKey to Char
    EXPECT_FALSE(checked(IDC_FAKE));
    EXPECT_FALSE(enabled(IDC_FAKE_CODE));
    press("Left"); // back to VKey
    EXPECT_TRUE(checked(IDC_FAKE));
    EXPECT_TRUE(enabled(IDC_FAKE_CODE));
}

TEST_F(KeyConfigTest, AVKeyCodeKeepsItsLowByte) {
    open(vkeyEntry(0x45));
    // Four presses, one for each character of "0x45".
    for (int i = 0; i < 4; ++i)
        press("Backspace");
    type(u"0x141");
    ok();
    // 0x141 doesn't fit in the byte-sized vk; the high part is dropped and 0x41 remains.
    EXPECT_EQ(entry_.vk, 0x41);
    EXPECT_EQ(entry_.keyType, kVKey);
    EXPECT_EQ(entry_.comment, u"the e");
}

TEST_F(KeyConfigTest, ACharShiftCodeTakesOnlyTheFirstCharacter) {
    open(freshKeyEntry());
    type(u"e");
    focus(IDC_SHIFT_CODE);
    type(u"xyz");
    ok();
    EXPECT_EQ(entry_.shiftCode, (KeyCode{kChar, u'x'}));
    // The option type still reads Char in the dialog, but with no code in the field OK stores type
    // 0 as well as code 0.
    EXPECT_EQ(entry_.optionCode, (KeyCode{0, 0})) << "an empty code has no type";
}

// The same rule as for an empty Char code: the type list still says VKey, but OK stores {0, 0}.
TEST_F(KeyConfigTest, AnEmptyVKeyShiftCodeHasNoType) {
    open(vkeyEntry(0x45));
    focus(IDC_SHIFT_CODE);
    for (int i = 0; i < 4; ++i)
        press("Backspace");
    ok();
    EXPECT_EQ(entry_.shiftCode, (KeyCode{0, 0}));
}

// Unlike the Key Code, which is converted to the new form, a shift or option code is dropped when
// its own type changes.
TEST_F(KeyConfigTest, ChangingACodeTypeEmptiesItsField) {
    open(vkeyEntry(0x45));
    focus(IDC_SHIFT_TYPE);
    press("Right"); // VKey to Char
    EXPECT_EQ(text(IDC_SHIFT_CODE), "");
    EXPECT_EQ(text(IDC_OPTION_CODE), "3") << "the other code is left alone";
}

TEST_F(KeyConfigTest, AKeyFakedWithItselfIsNotFaked) {
    open(vkeyEntry(0x45));
    focus(IDC_FAKE);
    press("Space"); // tick the box
    EXPECT_TRUE(checked(IDC_FAKE));
    EXPECT_TRUE(enabled(IDC_FAKE_CODE));
    // Ticking the box enabled the fake code field, so Down lands on it. It holds "0x0", hence
    // three presses of Backspace.
    press("Down");
    for (int i = 0; i < 3; ++i)
        press("Backspace");
    type(u"0x45");
    ok();
    // The fake code equals the key's own 0x45, so OK clears the flag although the box is ticked.
    // The code itself is still stored.
    EXPECT_EQ(entry_.fakeFlag, 0);
    EXPECT_EQ(entry_.fakeCode, 0x45);
}

TEST_F(KeyConfigTest, CapturingAndPredefinedCodesNeedAFieldThatTakesAKeyCode) {
    KeyEntry e = vkeyEntry(0x45);
    // Makes both the shift and the option code Char, so the Key Code is the VKey field compared
    // with them below.
    e.shiftCode = {kChar, u'E'};
    open(e);
    const std::vector<std::string> enabledItems{"Get key code...", "Predefined Codes", "Cancel"};
    const std::vector<std::string> greyedItems{"Get key code... (grey)", "Predefined Codes (grey)", "Cancel"};
    press("Softkey2");
    EXPECT_EQ(menuItems(), enabledItems) << "the Key Code of a VKey key";
    // Back closes the menu, not the dialog, so the focus can move on to the next field.
    press("Back");
    focus(IDC_SHIFT_CODE);
    press("Softkey2");
    EXPECT_EQ(menuItems(), greyedItems) << "a Char shift code";
    press("Back");
    focus(IDC_OPTION_CODE);
    press("Softkey2");
    EXPECT_EQ(menuItems(), greyedItems) << "a Char option code";
    press("Back");
    focus(IDC_STRING);
    press("Softkey2");
    EXPECT_EQ(menuItems(), greyedItems) << "the string";
}

TEST_F(KeyConfigTest, APredefinedCodeReplacesTheFocusedFieldsText) {
    open(vkeyEntry(0x45));
    press("Softkey2");
    chooseMenuItem("Predefined Codes");
    chooseMenuItem("Control Break (0x3)");
    EXPECT_EQ(text(IDC_CODE_EDIT), "0x3");
    EXPECT_EQ(control("Key Config", IDC_CODE_EDIT)["state"].value("selStart", -1), 3) << "caret at the end";
    press("Softkey2");
    chooseMenuItem("Predefined Codes");
    chooseMenuItem("Softkey1 (0x70)");
    // The second choice replaces "0x3" rather than being added to it.
    EXPECT_EQ(text(IDC_CODE_EDIT), "0x70");
    ok();
    EXPECT_EQ(entry_.vk, 0x70);
}

TEST_F(KeyConfigTest, ASubmenusPopupLeavesTheMenuAsItWas) {
    // The device tells the dialog of every popup that opens, its submenus' too; only the "Menu" popup's
    // own message may grey items and take the Predefined Codes submenu.
    beforeRun_ = [] { sendSubmenuPopupAfter(500, u"Key Config", kKeyConfigPredefinedCodesPosition); };
    open(vkeyEntry(0x45));
    press("Softkey2");
    // The wait of 1000 is longer than the 500 given above, so the extra popup message arrives
    // while the menu is open and before an item is chosen.
    keys("t:1000");
    chooseMenuItem("Predefined Codes");
    chooseMenuItem("Control Break (0x3)");
    EXPECT_EQ(text(IDC_CODE_EDIT), "0x3");
}

TEST_F(KeyConfigTest, CancelEndsWithTwo) {
    open(vkeyEntry(0x45));
    press("Softkey2");
    chooseMenuItem("Cancel");
    EXPECT_FALSE(programRunning());
    EXPECT_EQ(result_, IDCANCEL);
}

TEST_F(KeyConfigTest, KeysGoOnToTheServiceWhileTheDialogIsOpen) {
    // The service's layout makes a double click on E type the capital.
    open(freshKeyEntry(), sim::testing::testLayout());
    focus(IDC_STRING);
    // Two clicks on E with a gap of 50 between them. The field must end up with a single capital,
    // not two letters.
    keys("d:E u:E t:50 d:E u:E t:300");
    EXPECT_EQ(text(IDC_STRING), "E");
}

} // namespace
} // namespace tapvane::editor::testing
