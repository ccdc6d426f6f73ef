// The key list on the whole device, driven by hardware keys: its rows, the arrow keys at its ends, adding,
// editing and deleting keys, the menu's greying, OK and Cancel.
#include "tests/config/editor/EditorHarness.h"

#include "config/editor/EditorResources.h"
#include "config/editor/KeyListDialog.h"

#include <ce/files.h>

namespace tapvane::editor::testing {
namespace {

constexpr auto kVKey = static_cast<std::uint8_t>(CodeType::VKey);
constexpr auto kChar = static_cast<std::uint8_t>(CodeType::Char);

// Runs the key list as a program on the device, on layout_. OK brings the edits back into layout_
// and Cancel leaves it alone, so tests compare layout_ after the program has ended. fileState_ is
// for the tests that go through editKeyMapping.
class KeyListTest : public EditorDeviceTest {
protected:
    // Opens the key list on `layout`; OK copies the dialog's result back into `layout`.
    void openKeyList(KeyLayout initial) {
        // Must be stored before start, because the program reads the fixture's member and not the
        // parameter.
        layout_ = std::move(initial);
        bootEditor();
        start([this](HINSTANCE instance, CommandSender& service) {
            // Runs inside the program just before the dialog is built, which lets a test schedule
            // a message for the dialog.
            if (beforeRun_) beforeRun_();
            KeyListDialog dialog(instance, layout_, service);
            result_ = dialog.Run(nullptr);
        });
        ASSERT_TRUE(window("Dialog", "Key List")) << "the key list is on screen";
    }
    KeyLayout layout_;
    INT_PTR result_ = 0;
    std::function<void()> beforeRun_;
    LayoutFileState fileState_;
};

// Codes 0x31 and 0x41 in both the normal set (index 0) and the shifted set (index 1), which makes
// four rows. The fake flag and code are indexed by key code alone, so both rows of 0x41 share the
// fake key 0x42; types, shift and option codes, strings and comments belong to one set.
KeyLayout sample() {
    KeyLayout l;
    l.keyType[0][0x31] = kChar;
    l.keyType[0][0x41] = kVKey;
    l.fakeFlag[0x41] = 1;
    l.fakeCode[0x41] = 0x42;
    l.shiftCode[0][0x41] = {kVKey, 0x70};
    l.keyType[1][0x31] = kChar;
    l.keyType[1][0x41] = kChar;
    l.comment[1][0x41] = u"big A";
    l.string[1][0x41] = u"Aa";
    l.optionCode[1][0x41] = {kChar, u'@'};
    return l;
}

TEST_F(KeyListTest, ShowsEveryDefinedKeyNormalSetFirst) {
    openKeyList(sample());
    // The columns are key, fake code, shift code, option code and string. The first shows the
    // comment if there is one ("big A"), else the character of a Char key or the hexadecimal code
    // of a VKey key. Code 0x31 is "1" in the normal set and "!" in the shifted one.
    const std::vector<std::string> rows{"1||||", "0x41|0x42|0x70||", "!||||", "big A|0x42||@|Aa"};
    EXPECT_EQ(keyListRows(), rows);
    EXPECT_EQ(controlText("Key List", IDC_CODE_EDIT), "0x0");
    const auto columns = control("Key List", IDC_KEY_LIST)["state"]["columns"];
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0]["text"], "Key");
    EXPECT_EQ(columns[4]["width"], 70);
}

TEST_F(KeyListTest, TheListFillsTheScreenBelowTheShiftKeyFieldOneBorderBeyondItsSides) {
    openKeyList(sample());
    const auto dialog = window("Dialog", "Key List");
    const auto list = control("Key List", IDC_KEY_LIST);
    ASSERT_TRUE(dialog && list.contains("rect"));
    const auto d = (*dialog)["rect"], r = list["rect"];
    // One border (1 pixel) outside the client area at the sides and the bottom; the top as the template has
    // it, 19 dialog units below the client area's top.
    const auto edge = [](const nlohmann::json& rect, int i) {
        return rect[i].get<int>();
    }; // left, top, right, bottom
    // Screen coordinates grow to the right and downwards, so one pixel outside is minus one at the
    // left but plus one at the right and the bottom.
    EXPECT_EQ(edge(r, 0), edge(d, 0) - 1);
    EXPECT_EQ(edge(r, 2), edge(d, 2) + 1);
    EXPECT_EQ(edge(r, 3), edge(d, 3) + 1);
    EXPECT_EQ(edge(r, 1), edge(d, 1) + 28);
}

// The dialog's two focus stops are the shift key field and the list. With no rows to move through,
// either arrow key goes straight from the list back to the field.
TEST_F(KeyListTest, UpAndDownLeaveAnEmptyListAndTheEndsOfAFullOne) {
    openKeyList(KeyLayout{});
    EXPECT_TRUE(keyListRows().empty());
    EXPECT_EQ(focusId(), IDC_CODE_EDIT) << "the dialog opens on its first field";
    press("Down");
    EXPECT_EQ(focusId(), IDC_KEY_LIST);
    press("Down");
    EXPECT_EQ(focusId(), IDC_CODE_EDIT) << "Down leaves the empty list";
    press("Up");
    EXPECT_EQ(focusId(), IDC_KEY_LIST);
    press("Up");
    EXPECT_EQ(focusId(), IDC_CODE_EDIT) << "Up leaves the empty list";
}

TEST_F(KeyListTest, UpAndDownMoveWithinTheListUntilItsEnds) {
    openKeyList(sample());
    press("Down"); // into the list, where no row has the focus yet
    // The first of these four presses puts the focus on the first row and the other three reach
    // the last, so the list keeps the focus throughout.
    for (int row = 0; row < 4; ++row)
        press("Down");
    EXPECT_EQ(focusId(), IDC_KEY_LIST) << "rows 1 to 4";
    press("Up");
    press("Up");
    press("Up");
    EXPECT_EQ(focusId(), IDC_KEY_LIST) << "back on the first row";
    press("Up");
    EXPECT_EQ(focusId(), IDC_CODE_EDIT) << "Up on the first row leaves the list";
    press("Down"); // back into the list, on its first row
    // Counts from 1 because the first row kept its focus while the list was left: three presses
    // now reach the last row, and a fourth leaves the list.
    for (int row = 1; row < 4; ++row)
        press("Down");
    EXPECT_EQ(focusId(), IDC_KEY_LIST);
    press("Down");
    EXPECT_EQ(focusId(), IDC_CODE_EDIT) << "Down on the last row leaves the list";
}

TEST_F(KeyListTest, GetKeyCodeAndPredefinedCodesAreGreyedUnlessTheShiftKeyFieldHasTheFocus) {
    openKeyList(sample());
    press("Down");
    // The first Down enters the list and the second focuses its first row, which is why a single
    // Up further down returns to the field.
    press("Down");
    press("Softkey2");
    const std::vector<std::string> inList{"Add New...",
                                          "Delete Selected Item",
                                          "Get Key Code... (grey)",
                                          "Predefined Codes (grey)",
                                          "Save As...",
                                          "Cancel"};
    EXPECT_EQ(menuItems(), inList);
    press("Back");
    press("Up");
    ASSERT_EQ(focusId(), IDC_CODE_EDIT) << "Up on the first row";
    press("Softkey2");
    // Deleting stays enabled from the field too; what changes with the focus is the two items that
    // fill in a key code.
    const std::vector<std::string> inField{"Add New...",       "Delete Selected Item", "Get Key Code...",
                                           "Predefined Codes", "Save As...",           "Cancel"};
    EXPECT_EQ(menuItems(), inField);
}

TEST_F(KeyListTest, ShiftKeyTextsAreReadAsHexadecimalOnOk) {
    // The prefix may have a capital X or be missing: "14" is 0x14, not decimal 14. "0x114" keeps
    // its low byte 0x14, and "shift", which doesn't begin with a hexadecimal digit, gives 0.
    const struct {
        std::u16string_view typed;
        std::uint8_t shiftKey;
    } cases[] = {{u"0X14", 0x14}, {u"14", 0x14}, {u"0x114", 0x14}, {u"", 0}, {u"shift", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.typed)));
        KeyLayout l;
        // Differs from every expected value, so a field that OK failed to read would show up as
        // 0x11.
        l.shiftKey = 0x11;
        openKeyList(l);
        for (int i = 0; i < 3; ++i)
            press("Backspace"); // "0x11"
        press("Backspace");
        type(c.typed);
        press("Softkey1");
        EXPECT_FALSE(programRunning());
        EXPECT_EQ(result_, IDOK);
        EXPECT_EQ(layout_.shiftKey, c.shiftKey);
        // Gives the next case a fresh device. The calls stay paired: the SetUp after the last case
        // is matched by the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(KeyListTest, APredefinedCodeGoesIntoTheShiftKeyField) {
    openKeyList(sample());
    press("Softkey2");
    chooseMenuItem("Predefined Codes");
    chooseMenuItem("Shift (0x10)");
    EXPECT_EQ(controlText("Key List", IDC_CODE_EDIT), "0x10");
    press("Softkey1");
    EXPECT_EQ(layout_.shiftKey, 0x10);
}

TEST_F(KeyListTest, ASubmenusPopupLeavesTheMenuAsItWas) {
    // Has to be set before openKeyList, whose program runs it before showing the dialog.
    beforeRun_ = [] { sendSubmenuPopupAfter(500, u"Key List", kKeyListPredefinedCodesPosition); };
    openKeyList(sample());
    press("Softkey2");
    // Waits past the 500 above, so the submenu's popup message has reached the dialog while the
    // menu is still open.
    keys("t:1000");
    chooseMenuItem("Predefined Codes");
    chooseMenuItem("Shift (0x10)");
    EXPECT_EQ(controlText("Key List", IDC_CODE_EDIT), "0x10") << "the submenu's popup took nothing";
}

TEST_F(KeyListTest, DeleteRemovesTheFocusedRowsKeyWithoutAsking) {
    openKeyList(sample());
    press("Down");
    press("Down");
    press("Down"); // row 1: 0x41
    menuCommand("Delete Selected Item");
    const std::vector<std::string> rows{"1||||", "!||||", "big A|0x42||@|Aa"};
    EXPECT_EQ(keyListRows(), rows);
    press("Softkey1");
    // Deleting clears the key in its own set only. The shifted 0x41 keeps its definition, and its
    // row still shows the fake code that both sets use.
    EXPECT_FALSE(layout_.defined(0, 0x41));
    EXPECT_TRUE(layout_.defined(1, 0x41));
    EXPECT_EQ(layout_.fakeCode[0x41], 0x42) << "the shared fake key stays";
}

// The deletion shows in the list at once, three rows instead of four, but layout_ is compared as a
// whole and must be unchanged: edits reach it on OK.
TEST_F(KeyListTest, CancelDropsEveryChange) {
    const KeyLayout before = sample();
    openKeyList(before);
    press("Down");
    press("Down");
    menuCommand("Delete Selected Item");
    EXPECT_EQ(keyListRows().size(), 3u);
    menuCommand("Cancel");
    EXPECT_FALSE(programRunning());
    EXPECT_EQ(result_, IDCANCEL);
    EXPECT_EQ(layout_, before);
}

TEST_F(KeyListTest, BackOnTheListCancelsLikeBackOnAnEmptyField) {
    const KeyLayout before = sample();
    openKeyList(before);
    press("Down");
    press("Down");
    menuCommand("Delete Selected Item");
    // Makes sure that the Back below is pressed on the list and not on the shift key field.
    ASSERT_EQ(focusId(), IDC_KEY_LIST);
    press("Back");
    EXPECT_FALSE(programRunning()) << "Back on the list leaves the key list";
    EXPECT_EQ(result_, IDCANCEL);
    EXPECT_EQ(layout_, before);
}

// The character 1 stands for code 0x31 in the normal set, which the sample already defines. The
// new entry takes over that row, now with shift code x, and no second row for the same key
// appears.
TEST_F(KeyListTest, AddNewOverwritesAKeyAlreadyDefinedInItsSet) {
    openKeyList(sample());
    menuCommand("Add New...");
    ASSERT_TRUE(window("Dialog", "Key Config"));
    type(u"1");    // the Key Code of a Char key is the character
    press("Down"); // Type:
    press("Down"); // Shift Code: (the fake box and field are disabled for a Char key)
    type(u"x");
    press("Softkey1");
    ASSERT_FALSE(window("Dialog", "Key Config"));
    const std::vector<std::string> rows{"1||x||", "0x41|0x42|0x70||", "!||||", "big A|0x42||@|Aa"};
    EXPECT_EQ(keyListRows(), rows) << "the row count stays";
}

TEST_F(KeyListTest, AddNewPutsAShiftedCharacterInTheShiftedSet) {
    openKeyList(sample());
    menuCommand("Add New...");
    type(u"?");
    press("Softkey1");
    // The question mark isn't defined in the sample, so the list grows from four rows to five,
    // with the new one among the shifted keys.
    const std::vector<std::string> rows{"1||||", "0x41|0x42|0x70||", "!||||", "big A|0x42||@|Aa", "?||||"};
    EXPECT_EQ(keyListRows(), rows);
}

TEST_F(KeyListTest, EditingAKeyOntoAnotherDefinedKeyOverwritesItAndLeavesOneRowFewer) {
    openKeyList(sample());
    press("Down");
    press("Down");
    press("Down"); // 0x41, a VKey key
    press("Enter");
    ASSERT_EQ(controlText("Key Config", IDC_CODE_EDIT), "0x41");
    // Two presses leave "0x" in the field, and typing 31 completes it to "0x31".
    press("Backspace");
    press("Backspace");
    type(u"31");
    press("Softkey1");
    // The fake key came along with the key, and both sets of 0x31 share it.
    const std::vector<std::string> rows{"0x31|0x42|0x70||", "!|0x42|||", "big A|0x42||@|Aa"};
    EXPECT_EQ(keyListRows(), rows);
    press("Softkey1");
    // The moved key brings its type along: 0x31 was a Char key and is a VKey key now.
    EXPECT_EQ(layout_.keyType[0][0x31], kVKey);
    EXPECT_FALSE(layout_.defined(0, 0x41));
}

TEST_F(KeyListTest, EmptyingTheKeyCodeRemovesTheRow) {
    openKeyList(sample());
    press("Down");
    press("Down");
    press("Enter");
    ASSERT_EQ(controlText("Key Config", IDC_CODE_EDIT), "1");
    // The field holds the single character "1", so one press empties it. OK then removes the key
    // instead of storing one without a code.
    press("Backspace");
    press("Softkey1");
    const std::vector<std::string> rows{"0x41|0x42|0x70||", "!||||", "big A|0x42||@|Aa"};
    EXPECT_EQ(keyListRows(), rows);
}

// The shifted set's "!" becomes plain 0x31 as a VKey key, so it leaves the shifted set and
// overwrites the normal set's "1". Two rows turn into one, and the list shrinks from four to
// three.
TEST_F(KeyListTest, AShiftedCharRowSwitchedToVKeyMovesToTheNormalSet) {
    openKeyList(sample());
    press("Down");
    for (int row = 0; row < 3; ++row)
        press("Down"); // "!", 0x31 of the shifted set
    press("Enter");
    ASSERT_EQ(controlText("Key Config", IDC_CODE_EDIT), "!");
    press("Down");
    press("Left"); // Char to VKey
    EXPECT_EQ(controlText("Key Config", IDC_CODE_EDIT), "0x31");
    press("Softkey1");
    const std::vector<std::string> rows{"0x31||||", "0x41|0x42|0x70||", "big A|0x42||@|Aa"};
    EXPECT_EQ(keyListRows(), rows);
}

// "Edit Key-Mapping..." as the main sheet runs it, on the current layout file "Test.lay".
class EditKeyMappingTest : public KeyListTest {
protected:
    // Boots with a service layout so that Test.lay is on the device, and keeps its bytes for
    // comparison. layout_ gets a single key by hand. editKeyMapping runs the dialog itself, and
    // result_ isn't set here, so the tests judge by the file, the commands sent and layout_.
    void open() {
        bootEditor(sim::testing::testLayout());
        before_ = deviceFile(std::u16string(kLayoutFile));
        ASSERT_TRUE(before_);
        layout_.keyType[0][0x45] = kChar; // what the main sheet read from the file
        start([this](HINSTANCE instance, CommandSender& service) {
            editKeyMapping(instance, layout_, u"Test.lay", service, fileState_);
        });
        ASSERT_TRUE(window("Dialog", "Key List"));
    }
    // The folder followed by the name passed to editKeyMapping; the service is sent this same full
    // path after OK.
    static constexpr std::u16string_view kLayoutFile = u"\\My Documents\\Tapvane Lite\\Test.lay";
    std::optional<std::string> before_;
};

TEST_F(EditKeyMappingTest, CancelAfterChangesWritesAndSendsNothing) {
    open();
    // One press enters the list and one focuses its single row; the delete command acts on the
    // focused row.
    press("Down");
    press("Down");
    menuCommand("Delete Selected Item");
    ASSERT_TRUE(keyListRows().empty());
    menuCommand("Cancel");
    EXPECT_FALSE(programRunning());
    // Compares the whole content with the bytes read before the program started, so any rewrite
    // that alters the file is noticed.
    EXPECT_EQ(deviceFile(std::u16string(kLayoutFile)), before_);
    EXPECT_EQ(countSent(CMD_LOAD_LAYOUT), 0u);
    EXPECT_TRUE(layout_.defined(0, 0x45));
}

TEST_F(EditKeyMappingTest, OkSavesTheCurrentFileAndTellsTheService) {
    open();
    press("Down");
    press("Down");
    menuCommand("Delete Selected Item");
    press("Softkey1");
    EXPECT_FALSE(programRunning());
    const auto after = deviceFile(std::u16string(kLayoutFile));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), 1050u) << "an empty layout";
    const auto sent = sentCommands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().code, CMD_LOAD_LAYOUT);
    // The payload is raw bytes holding UTF-16 text, so its size is halved to get the number of
    // characters.
    const std::u16string path(reinterpret_cast<const char16_t*>(sent.back().payload.data()),
                              sent.back().payload.size() / 2);
    // The terminating null is part of the payload and counts towards its length, so the expected
    // text needs one too.
    EXPECT_EQ(path, std::u16string(kLayoutFile) + u'\0');
}

// With no file to save to, OK still keeps the edit in layout_ and still sends CMD_LOAD_LAYOUT. The
// path is then the folder alone, ending in its backslash.
TEST_F(KeyListTest, WithoutACurrentFileOkWritesNothingAndSendsTheFolder) {
    bootEditor();
    layout_.keyType[0][0x45] = kChar;
    start([this](HINSTANCE instance, CommandSender& service) {
        editKeyMapping(instance, layout_, u"", service, fileState_);
    });
    press("Down");
    press("Down");
    menuCommand("Delete Selected Item");
    press("Softkey1");
    EXPECT_FALSE(programRunning());
    EXPECT_FALSE(layout_.defined(0, 0x45)) << "the edit lives on in the main layout";
    // Starts as true, so the check below fails unless the search really ran and found nothing.
    bool anyFile = true;
    asProgram([&] {
        WIN32_FIND_DATAW found{};
        // Windows CE doesn't list "." and "..", so a match would be a real entry. The search fails
        // for an empty folder and for a missing one alike, and either means that no file was
        // written.
        HANDLE search = FindFirstFileW(u"\\My Documents\\Tapvane Lite\\*", &found);
        anyFile = search != INVALID_HANDLE_VALUE;
        if (anyFile) FindClose(search);
    });
    EXPECT_FALSE(anyFile) << "no layout file was written";
    const auto sent = sentCommands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().code, CMD_LOAD_LAYOUT);
    const std::u16string path(reinterpret_cast<const char16_t*>(sent.back().payload.data()),
                              sent.back().payload.size() / 2);
    // As with a file's path, the closing null is sent along.
    EXPECT_EQ(path, std::u16string(u"\\My Documents\\Tapvane Lite\\") + u'\0');
}

} // namespace
} // namespace tapvane::editor::testing
