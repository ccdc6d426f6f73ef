// The D-pad under the selection modifier (Caps Lock, as the layout names none) and the action menu, on the
// whole device with Notes in front.
#include "tests/device/sim/WholeDevice.h"

#include "kernel/Programs.h"
#include "shared/FileFormats.h"

#include <ce/menus.h>
#include <ce/windows.h>

#include <string>

namespace tapvane::sim::testing {
namespace {

// The file begins with the settings record, kSettingsRecordSize bytes long, and the list follows
// it.
constexpr const char16_t* kSettingsFile = u"\\Program Files\\Tapvane Lite\\TapvaneLite.dat";

// Opens the action menu with the centre button and chooses an item by its number, as the menu shows it.
std::string chooseFromMenu(int number) {
    // Item 3 gives "d:CapsLock d:Enter u:Enter d:3 u:3 u:CapsLock": the modifier is held from
    // before the menu opens until after the choice. The number has to be a single digit, since it
    // names one key.
    const std::string digit = std::to_string(number);
    return "d:CapsLock d:Enter u:Enter d:" + digit + " u:" + digit + " u:CapsLock";
}

// The full menu's numbers: the separators have none.
constexpr int kCopy = 1, kPaste = 2, kCut = 3, kDelete = 4, kSelectAll = 5, kUndo = 6;
// The numbers run on past the separators, so they are not row indexes: Word Mode is in row 10 but
// has number 9, as two separators stand above it.
constexpr int kFastMovingMode = 7, kLetterMode = 8, kWordMode = 9;

// One case of the D-pad tests: the mode, the text in Notes, the keys played, and the selection
// expected afterwards. Equal `start` and `end` mean a bare caret.
struct Selecting {
    const char* name;
    CursorMode mode;
    std::u16string_view text; // the caret at its end
    std::string_view script;
    long start, end;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // the bytes of the struct.
    friend void PrintTo(const Selecting& s, std::ostream* os) { *os << s.name; }
};

// "one two three" is 13 long, so two Lefts by character give 11 to 13, and two by word go to 8 and
// then 4. In "ab\r\ncd" the caret starts at 6, in column 2 of the second line, and Up takes it to
// column 2 of the first, which is 2.
const Selecting kSelecting[] = {
    {"LetterSelectsByCharacter", CursorMode::Letter, u"one two three",
     "d:CapsLock d:Left u:Left d:Left u:Left u:CapsLock", 11, 13},
    {"LetterSelectsByLineVertically", CursorMode::Letter, u"ab\r\ncd", "d:CapsLock d:Up u:Up u:CapsLock", 2,
     6},
    {"WordSelectsByWord", CursorMode::Word, u"one two three",
     "d:CapsLock d:Left u:Left d:Left u:Left u:CapsLock", 4, 13},
    {"FastMovingJumpsByWordWithoutSelecting", CursorMode::FastMoving, u"one two three",
     "d:CapsLock d:Left u:Left d:Left u:Left u:CapsLock", 4, 4},
    {"FastMovingLeavesTheVerticalArrowsAlone", CursorMode::FastMoving, u"ab\r\ncd",
     "d:CapsLock d:Up u:Up u:CapsLock", 2, 2},
    {"HeldArrowExtendsTheSelectionWithTheModesModifiers", CursorMode::Letter, u"one two three",
     "d:CapsLock d:Left d:Left d:Left u:Left u:CapsLock", 10, 13},
};

class SelectingTest : public WholeDeviceTest, public ::testing::WithParamInterface<Selecting> {};

TEST_P(SelectingTest, TheDpadUnderTheModifier) {
    Boot how;
    // The record holds the mode as a plain number. It is set before the boot so that the service
    // starts with it.
    how.settings->record.cursorMode = static_cast<std::uint16_t>(GetParam().mode);
    boot(how);
    setNotesText(GetParam().text);
    play(GetParam().script);
    const auto state = notes();
    // The text has to come through unchanged, as the keys under the modifier are to move or select
    // and type nothing.
    EXPECT_EQ(state.text, GetParam().text);
    EXPECT_EQ(state.selectionStart, GetParam().start);
    EXPECT_EQ(state.selectionEnd, GetParam().end);
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Modes, SelectingTest, ::testing::ValuesIn(kSelecting),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WholeDeviceTest, TheRealArrowKeyUpReachesNotesAfterTheInjectedModifiersAreReleased) {
    Boot how;
    how.settings->record.cursorMode = static_cast<std::uint16_t>(CursorMode::Word);
    boot(how);
    setNotesText(u"one two");
    play("d:CapsLock d:Left");
    // The arrow is still down here. Clearing the trace now leaves just what its release causes.
    device().clearTrace();
    play("u:Left");
    const auto trace = device().trace();
    // The position of the first trace line that contains `what`, or -1 when none does.
    const auto at = [&](std::string_view what) {
        for (std::size_t i = 0; i < trace.size(); ++i)
            if (trace[i].find(what) != std::string::npos) return static_cast<long>(i);
        return -1L;
    };
    // 0x10 is Shift, 0x11 Control and 0x25 the Left arrow. The "inject" lines tell of keys that
    // were injected, the "key up ... -> " lines of keys that reached a window.
    const long shiftUp = at("inject up vk=0x10");
    const long controlUp = at("inject up vk=0x11");
    const long arrowUp = at("key up vk=0x25 -> ");
    // A missing line gives -1, which would pass the order check for Shift below, so the three
    // positions are asserted first.
    ASSERT_GE(shiftUp, 0);
    ASSERT_GE(controlUp, 0);
    ASSERT_GE(arrowUp, 0);
    EXPECT_LT(shiftUp, controlUp) << "Shift is released first";
    EXPECT_LT(at("key up vk=0x11 -> "), arrowUp) << "the modifiers are up before the arrow's key-up arrives";
}

TEST_F(WholeDeviceTest, EnterOpensTheFullMenuAtTheCaret) {
    boot();
    setNotesText(u"ab", 1, 1);
    // The caret goes with the focus when the menu opens: take its place before.
    const auto edit = sim().notesEdit();
    ASSERT_TRUE(edit && edit->contains("caret"));
    play("d:CapsLock d:Enter");
    const auto menus = visibleWindows("MNU");
    ASSERT_EQ(menus.size(), 1u);
    const auto& items = menus[0]["state"]["items"];
    // Nine items and two separators. Row 9 has number 8 and row 10 number 9, each its index plus
    // one, less the two separators above.
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[9].value("text", ""), "Letter Mode");
    EXPECT_TRUE(items[9].value("checked", false));
    EXPECT_TRUE(items[9].value("radio", false));
    EXPECT_EQ(menus[0]["state"].value("highlight", -1), 0) << "Copy is highlighted";
    EXPECT_EQ(items[0].value("number", 0), 1);
    EXPECT_FALSE(items[5].contains("number")) << "a separator";
    EXPECT_EQ(items[10].value("number", 0), kWordMode);
    // The rows fill the box: 9 items and 2 separators inside its border.
    const long boxHeight = menus[0]["rect"][3].get<long>() - menus[0]["rect"][1].get<long>();
    EXPECT_EQ(boxHeight, 176);
    // The rows' rectangles count from the corner of the box, so the last row ends at 175 and
    // leaves one pixel for the border.
    EXPECT_EQ(items[10]["rect"][3].get<long>(), boxHeight - 1);

    // The edit's rectangle is in screen coordinates and its caret counts from the edit's corner.
    // Their sum is the point where the menu's top left corner has to be.
    EXPECT_EQ(menus[0]["rect"][0].get<long>(),
              (*edit)["rect"][0].get<long>() + (*edit)["caret"]["x"].get<long>());
    EXPECT_EQ(menus[0]["rect"][1].get<long>(),
              (*edit)["rect"][1].get<long>() + (*edit)["caret"]["y"].get<long>());

    // Enter has been down since it opened the menu and comes up after Back has closed it. That
    // late release must not put a line break into Notes.
    play("d:Back u:Back u:Enter u:CapsLock");
    EXPECT_TRUE(visibleWindows("MNU").empty());
    EXPECT_EQ(text(), u"ab") << "a dismissed menu does nothing";
}

TEST_F(WholeDeviceTest, TheCaretQueryGivesNotesItsOwnProcedureBack) {
    boot();
    setNotesText(u"ab", 1, 1);
    const auto edit = sim().notesEdit();
    ASSERT_TRUE(edit);
    HWND hwnd = reinterpret_cast<HWND>(edit->value("handle", std::uintptr_t{0}));
    LONG_PTR before = 0;
    // The window procedure as it is before the menu opens, to be compared with the one found after
    // it has closed.
    asProgram([&] { before = GetWindowLongPtrW(hwnd, GWL_WNDPROC); });
    play("d:CapsLock d:Enter");
    ASSERT_EQ(visibleWindows("MNU").size(), 1u) << "the full menu: the query found the caret";
    play("d:Back u:Back u:Enter u:CapsLock");
    LONG_PTR after = 0;
    HANDLE property = nullptr;
    asProgram([&] {
        after = GetWindowLongPtrW(hwnd, GWL_WNDPROC);
        property = GetPropW(hwnd, u"__TPV_FAKE_WND__");
    });
    EXPECT_EQ(after, before);
    // GetPropW gives null for a property that the window does not have, so nothing was left behind
    // on the edit.
    EXPECT_EQ(property, nullptr);
    // Typing shows that the restored procedure really works. The X goes in at the caret, between a
    // and b, and is a capital because of Caps Lock.
    play("d:X u:X");
    EXPECT_EQ(text(), u"aXb") << "Notes still types (Caps Lock stays on after its press)";
}

TEST_F(WholeDeviceTest, WithSelectionOffEnterOpensTheShortMenuAtTheWindowsCentre) {
    Boot how;
    how.settings->record.dpadSelection = 0;
    boot(how);
    setNotesText(u"ab", 1, 1);
    play("d:CapsLock d:Enter");
    const auto menus = visibleWindows("MNU");
    ASSERT_EQ(menus.size(), 1u);
    // Seven rows, against the eleven of the full menu.
    EXPECT_EQ(menus[0]["state"]["items"].size(), 7u);
    const auto edit = sim().notesEdit();
    ASSERT_TRUE(edit);
    // A rectangle is left, top, right, bottom, so indexes 0 and 2 give the horizontal centre and 1
    // and 3 the vertical one. The halving drops the remainder, hence the tolerance of one pixel
    // below.
    const auto centre = [](const nlohmann::json& r, int a, int b) {
        return (r[a].get<long>() + r[b].get<long>()) / 2;
    };
    EXPECT_NEAR(centre(menus[0]["rect"], 0, 2), centre((*edit)["rect"], 0, 2), 1);
    EXPECT_NEAR(centre(menus[0]["rect"], 1, 3), centre((*edit)["rect"], 1, 3), 1);
    play("d:Back u:Back u:Enter u:CapsLock");
}

// A program whose one window takes the focus and shows no caret.
int caretlessProgram(HINSTANCE instance, LPCWSTR) {
    WNDCLASSW wc{};
    // The default procedure creates no caret, which is all that this window is for.
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = u"Caretless";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"Caretless", u"Caretless", WS_VISIBLE, 20, 40, 200, 100, nullptr,
                                  nullptr, instance, nullptr);
    SetForegroundWindow(window);
    SetFocus(window);
    MSG msg;
    // GetMessageW gives 0 for a quit message and -1 for an error, and both end the loop. Nothing
    // here posts a quit message, so the window stays while the test presses its keys.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

TEST_F(WholeDeviceTest, AFocusWindowWithoutACaretGetsTheShortMenuAtItsCentre) {
    boot();
    // The path has to be registered before the launch, which gives 0 when it fails.
    ce::kernel::registerProgram(u"\\Windows\\caretless.exe", &caretlessProgram);
    ASSERT_NE(sim().launch(u"\\Windows\\caretless.exe"), 0u);
    play("d:CapsLock d:Enter");
    const auto menus = visibleWindows("MNU");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]["state"]["items"].size(), 7u);
    const auto& r = menus[0]["rect"];
    // The window is 200 by 100 at (20, 40), so its centre is at 20 + 100 = 120 and 40 + 50 = 90.
    EXPECT_NEAR((r[0].get<long>() + r[2].get<long>()) / 2, 120, 1);
    EXPECT_NEAR((r[1].get<long>() + r[3].get<long>()) / 2, 90, 1);
    play("d:Back u:Back u:Enter u:CapsLock");
    EXPECT_TRUE(visibleWindows("MNU").empty());
}

TEST_F(WholeDeviceTest, WithTheCentreButtonOffEnterIsAnEnter) {
    Boot how;
    how.settings->record.centreButton = 0;
    boot(how);
    setNotesText(u"ab");
    play("d:CapsLock d:Enter u:Enter u:CapsLock");
    EXPECT_TRUE(visibleWindows("MNU").empty());
    // The same keys that open the menu in the other tests now reach Notes, which puts a line break
    // at the caret behind "ab".
    EXPECT_EQ(text(), u"ab\r\n");
}

TEST_F(WholeDeviceTest, TheMenuCommandsActOnNotes) {
    boot();
    struct Step {
        const char* what;
        long selectStart, selectEnd; // set before the command; -1 leaves the selection as it is
        int item;
        std::u16string_view text;
        long start, end;
        std::optional<std::u16string_view> clipboard;
    };
    // The steps are one sequence, each starting from the text and clipboard that the last one
    // left, so their order matters. Paste at 11 adds "hello" and ends at 16, and Undo takes that
    // back but leaves the clipboard. Cut then puts " world" on the clipboard, where Delete and
    // Select All leave it.
    const Step steps[] = {
        {"Copy", 0, 5, kCopy, u"hello world", 0, 5, u"hello"},
        {"Paste", 11, 11, kPaste, u"hello worldhello", 16, 16, u"hello"},
        {"Undo", -1, -1, kUndo, u"hello world", 11, 11, u"hello"},
        {"Cut", 5, 11, kCut, u"hello", 5, 5, u" world"},
        {"Delete", 0, 1, kDelete, u"ello", 0, 0, u" world"},
        {"Select All", 2, 2, kSelectAll, u"ello", 0, 4, u" world"},
    };
    setNotesText(u"hello world");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Undo has -1 and skips this, so that it follows directly on the Paste it has to take
        // back.
        if (step.selectStart >= 0) selectInNotes(step.selectStart, step.selectEnd);
        play(chooseFromMenu(step.item));
        const auto state = notes();
        EXPECT_EQ(state.text, step.text);
        EXPECT_EQ(state.selectionStart, step.start);
        EXPECT_EQ(state.selectionEnd, step.end);
        EXPECT_EQ(state.clipboard, step.clipboard);
        EXPECT_TRUE(visibleWindows("MNU").empty());
    }
}

TEST_F(WholeDeviceTest, TheMenuTakesArrowsAndDigitsWithCapsLockOnAndTypesNothing) {
    boot();
    setNotesText(u"hello world");
    selectInNotes(0, 5);
    // Caps Lock pressed once keeps the selection modifier on; the menu opens on Copy.
    play("d:CapsLock u:CapsLock d:Enter u:Enter d:Down u:Down d:Up u:Up d:Enter u:Enter");
    // Down and Up cancel out, so Enter chose the Copy that the menu had opened on.
    EXPECT_EQ(notes().clipboard, std::optional<std::u16string>(u"hello"));
    selectInNotes(11, 11);
    play("d:Enter u:Enter d:2 u:2");
    EXPECT_EQ(text(), u"hello worldhello") << "Paste, and the digit's release types nothing";
    // Undo is number 6. The closing press of Caps Lock turns off the modifier that the first press
    // had left on.
    play("d:Enter u:Enter d:6 u:6 d:CapsLock u:CapsLock");
    EXPECT_EQ(text(), u"hello world") << "Undo";
    EXPECT_TRUE(visibleWindows("MNU").empty());
}

TEST_F(WholeDeviceTest, ADigitThatTheLayoutHoldsBackStillPicksItsItemAndTypesNothing) {
    Boot how;
    // Digits that the layout holds back and re-emits, as phones with digits on their letter keys do.
    for (unsigned vk : {0x31u, 0x32u}) {
        how.layout->keyType[0][vk] = static_cast<std::uint8_t>(CodeType::VKey);
        // The second code would show in Notes as a "!" if the digit's press were taken for the
        // layout's.
        how.layout->entries[0][vk].shiftCode = KeyCode{static_cast<std::uint16_t>(CodeType::Char), u'!'};
    }
    boot(how);
    setNotesText(u"hello", 0, 5);
    // The wait at the end gives a key that was held back the time to come out, so that a late
    // digit would show in the text.
    play(chooseFromMenu(kCopy) + " t:2000");
    EXPECT_EQ(notes().clipboard, std::optional<std::u16string>(u"hello"));
    EXPECT_EQ(text(), u"hello") << "the digit's release after the menu closed types nothing";
    // Copying left "hello" selected, so the typed 1 replaces it and the whole text becomes "1".
    play("d:1 u:1 t:2000");
    EXPECT_EQ(text(), u"1") << "outside the menu the digit is the layout's again";
}

TEST_F(WholeDeviceTest, AModePickedFromTheMenuIsSavedAndTheCurrentOneIsNot) {
    boot();
    // The service follows a record that the file does not hold: Word mode, and a hold timeout of 300.
    SettingsRecord sent;
    applyDefaults(sent);
    sent.cursorMode = static_cast<std::uint16_t>(CursorMode::Word);
    sent.holdTimeout = 300;
    sendRecord(sent);
    // Read after the record was sent, so this is the file as it stands while the service already
    // follows other settings.
    const auto before = deviceFile(kSettingsFile);
    ASSERT_TRUE(before);

    setNotesText(u"one two");
    // Word is the service's current mode through the record sent above, though the file does not
    // say so.
    play(chooseFromMenu(kWordMode));
    EXPECT_EQ(deviceFile(kSettingsFile), before) << "the current mode does not rewrite the file";

    play(chooseFromMenu(kFastMovingMode));
    const auto after = deviceFile(kSettingsFile);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->size(), before->size()) << "only the record is written; the list stays";
    // decode gets just the record, so it is copied out of the front of the file into an array of
    // that size.
    std::array<std::uint8_t, kSettingsRecordSize> head{};
    std::copy_n(after->begin(), kSettingsRecordSize, head.begin());
    const SettingsRecord saved = decode(head);
    EXPECT_EQ(saved.cursorMode, static_cast<std::uint16_t>(CursorMode::FastMoving));
    // 300 came with the sent record and was not in the file, so saving the mode wrote the
    // service's whole record and did not just change the mode in the old one.
    EXPECT_EQ(saved.holdTimeout, 300u) << "the service writes its own record";
    EXPECT_EQ(after->substr(kSettingsRecordSize), before->substr(kSettingsRecordSize));

    // In Letter or Word mode this Left would leave a selection. Equal ends show that the new mode
    // works at once, without a restart.
    play("d:CapsLock d:Left u:Left u:CapsLock");
    EXPECT_EQ(notes().selectionStart, notes().selectionEnd) << "Fast Moving is in force";
}

// A program that shows a popup menu of its own as soon as it starts, and keeps it open.
int popupProgram(HINSTANCE instance, LPCWSTR) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = u"PopupTest";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, u"PopupTest", u"Popup", WS_VISIBLE, 0, 22, 240, 272, nullptr, nullptr,
                                 instance, nullptr);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, u"Item");
    // The call does not return until an item is chosen or the menu is dismissed, which keeps the
    // program and its menu in place. With TPM_RETURNCMD the choice comes back as the result and
    // not as a command to the owner, so the program just cleans up and ends.
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 40, owner, nullptr);
    DestroyMenu(menu);
    DestroyWindow(owner);
    return 0;
}

TEST_F(WholeDeviceTest, WhileAMenuIsVisibleTheDpadIsLeftAlone) {
    boot();
    setNotesText(u"one two");
    ce::kernel::registerProgram(u"\\Windows\\popuptest.exe", &popupProgram);
    ASSERT_NE(sim().launch(u"\\Windows\\popuptest.exe"), 0u);
    ASSERT_EQ(visibleWindows("MNU").size(), 1u) << "another program's menu is open";
    // Cleared after the menu is open, so any "inject" line found below comes from the keys of this
    // test.
    device().clearTrace();
    play("d:CapsLock d:Left u:Left");
    EXPECT_TRUE(deviceTrace("inject ").empty());
    // The menu has to be still open after the Left, or the Enter below would have no item to
    // choose.
    EXPECT_EQ(visibleWindows("MNU").size(), 1u);
    play("d:Enter u:Enter u:CapsLock");
    EXPECT_TRUE(deviceTrace("inject ").empty());
    EXPECT_TRUE(visibleWindows("MNU").empty()) << "Enter chose the open menu's item; no action menu followed";
    EXPECT_EQ(text(), u"one two");
}

} // namespace
} // namespace tapvane::sim::testing
