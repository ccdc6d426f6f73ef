// The key layout editor inside the real configuration program, on the whole device with the service: the
// "Keymap Files" submenu, Save As, and a key edited, saved and then typed in Notes.
#include "tests/config/editor/EditorHarness.h"

#include "config/ConfigProgram.h"
#include "config/editor/EditorResources.h"
#include "shared/LayoutName.h"

#include <ce/files.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

namespace tapvane::editor::testing {
namespace {

constexpr std::u16string_view kFolder = u"\\My Documents\\Tapvane Lite\\";

// Drives the real configuration program instead of a harness body. startProgram() does not set the
// base class's process_, so programRunning() stays false here and sentCommands() has nothing to
// show; the tests judge by the screen, the files, the typed text and the trace.
class EditorProgramTest : public EditorDeviceTest {
protected:
    // Leaves out bootEditorProgram(), which would put the harness program at the configuration
    // program's path.
    void bootWith(std::optional<tools::LayoutImage> layout) {
        Boot how;
        how.layout = std::move(layout);
        boot(how);
    }
    void putLayout(std::u16string_view name, const tools::LayoutImage& image = {}) {
        const auto bytes = tools::layoutImageBytes(image);
        // The folder has to exist before a file can be put into it, so the program's own code
        // creates it first.
        asProgram([] { layoutFolder(CreateFolder::Yes); });
        ASSERT_TRUE(putDeviceFile(std::u16string(kFolder) + std::u16string(name),
                                  std::string(bytes.begin(), bytes.end())));
    }
    void setCurrentName(std::u16string_view name) {
        asProgram([&] { storeLayoutFileName(name); });
    }
    std::u16string currentName() {
        std::u16string name;
        // The lambda writes to this frame by reference, so the name is valid only because
        // asProgram has finished running it by the time it returns.
        asProgram([&] { name = readLayoutFileName(260); });
        return name;
    }
    void startProgram() {
        ASSERT_NE(sim().launch(config::kConfigExecutablePath), 0u);
        ASSERT_TRUE(window("PropertySheet")) << "the main sheet is on screen";
    }
    // Opens "Menu", then "Keymap Files".
    void openKeymapFiles() {
        // Choosing the item opens a second popup. From then on window("MNU") finds the submenu and
        // not its parent, which submenu() and a further chooseMenuItem() rely on.
        press("Softkey2");
        chooseMenuItem("Keymap Files");
    }
    // The open submenu's items as "text", with " (checked)" on the checked one.
    std::vector<std::string> submenu() {
        // Unlike menuItems(), this keeps separators and marks the check instead of the greying, so
        // the list compares one to one with folderOrder().
        std::vector<std::string> items;
        const auto menu = window("MNU");
        if (!menu) return items;
        for (const auto& item : (*menu)["state"]["items"])
            items.push_back(item.value("text", "") + (item.value("checked", false) ? " (checked)" : ""));
        return items;
    }
    // The layout folder's files in the order the device lists them.
    std::vector<std::string> folderOrder() {
        std::vector<std::string> names;
        asProgram([&] {
            WIN32_FIND_DATAW found{};
            const std::u16string pattern = std::u16string(kFolder) + u"*.lay";
            HANDLE search = FindFirstFileW(pattern.c_str(), &found);
            // A folder without a match leaves the list empty, which is not an error here.
            if (search == INVALID_HANDLE_VALUE) return;
            do {
                std::string name;
                // Each character is cut to one byte, which is enough for the plain ASCII names
                // these tests use.
                for (const char16_t* c = found.cFileName; *c; ++c)
                    name += static_cast<char>(*c);
                names.push_back(name);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        });
        return names;
    }
    // The exact name the folder holds for a file, or nothing.
    std::optional<std::string> storedName(std::u16string_view name) {
        const auto names = folderOrder();
        for (const auto& n : names) {
            std::u16string wide(n.begin(), n.end());
            // The sizes are compared first because std::equal with three iterators reads as many
            // characters from the second name as the first one has. Case is ignored in the match
            // but kept in the result: asking for "mymap.lay" may return "MYMAP.LAY", and the
            // caller can then check the exact letters.
            if (wide.size() == name.size() &&
                std::equal(wide.begin(), wide.end(), name.begin(),
                           [](char16_t a, char16_t b) { return std::tolower(a) == std::tolower(b); }))
                return n;
        }
        return std::nullopt;
    }
};

TEST_F(EditorProgramTest, KeymapFilesListsTheFolderAndChecksTheCurrentFileInAnyCase) {
    bootWith(std::nullopt);
    putLayout(u"a.lay");
    putLayout(u"B.LAY");
    setCurrentName(u"b.lay");
    startProgram();
    openKeymapFiles();
    // The expected list follows the device's own order, so the test holds whichever file comes
    // first. The mark belongs on "B.LAY" although the current name was stored as "b.lay".
    std::vector<std::string> expected;
    for (const auto& name : folderOrder())
        expected.push_back(name == "B.LAY" ? name + " (checked)" : name);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(submenu(), expected);
}

TEST_F(EditorProgramTest, ACurrentNameThatIsGoneChecksNothing) {
    bootWith(std::nullopt);
    putLayout(u"a.lay");
    putLayout(u"B.LAY");
    setCurrentName(u"gone.lay");
    startProgram();
    openKeymapFiles();
    // These names carry no " (checked)" suffix, so equality also proves that no item is checked.
    std::vector<std::string> expected = folderOrder();
    EXPECT_EQ(submenu(), expected);
}

TEST_F(EditorProgramTest, SixtyFilesListTheFirstFiftyOne) {
    bootWith(std::nullopt);
    for (int i = 0; i < 60; ++i) {
        // Two digits keep the names equally long and distinct: 7 gives k07.lay and 42 gives
        // k42.lay.
        const std::u16string name = u"k" + std::u16string(1, char16_t(u'0' + i / 10)) +
                                    std::u16string(1, char16_t(u'0' + i % 10)) + u".lay";
        putLayout(name);
    }
    startProgram();
    openKeymapFiles();
    const auto menu = window("MNU");
    ASSERT_TRUE(menu);
    const auto items = (*menu)["state"]["items"];
    const auto order = folderOrder();
    // Nine of the sixty files are left out. The ids run on from 20000 without a gap, so the last
    // item has 20050, and each must match the file at the same place in the folder order.
    ASSERT_EQ(items.size(), 51u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]["text"], order[i]);
        EXPECT_EQ(items[i]["id"], 20000 + static_cast<int>(i));
    }
}

TEST_F(EditorProgramTest, WithoutLayoutFilesTheSubmenuHoldsNoneWhichDoesNothing) {
    bootWith(std::nullopt);
    setCurrentName(u"x.lay");
    startProgram();
    openKeymapFiles();
    EXPECT_EQ(submenu(), std::vector<std::string>{"None"});
    press("Enter");
    EXPECT_FALSE(window("MNU"));
    EXPECT_EQ(currentName(), u"x.lay");
    EXPECT_TRUE(window("PropertySheet"));
}

TEST_F(EditorProgramTest, ChoosingAFileMakesItCurrentAndTheServiceUsesIt) {
    bootWith(std::nullopt);
    putLayout(u"a.lay");
    // Only this file holds the test layout; a.lay is an empty one. The device booted without a
    // layout, so the capital typed at the end can come only from the service having taken up the
    // chosen file.
    putLayout(u"typing.lay", sim::testing::testLayout());
    startProgram();
    openKeymapFiles();
    chooseMenuItem("typing.lay");
    EXPECT_EQ(currentName(), u"typing.lay");
    openKeymapFiles();
    // Holds in either folder order: if typing.lay is second, the second item must be checked; if
    // a.lay is second, it must not be.
    EXPECT_EQ(window("MNU").value()["state"]["items"][1].value("checked", false),
              folderOrder()[1] == "typing.lay");
    // One Back for the submenu and one for its parent, so that the next Softkey2 opens the sheet's
    // menu anew.
    press("Back");
    press("Back");
    menuCommand("Close");
    sim().launch(u"\\Windows\\notes.exe");
    keys("d:E u:E t:50 d:E u:E t:300");
    EXPECT_EQ(text(), u"E") << "the double click of the chosen layout";
}

struct SaveAsName {
    std::u16string_view typed;
    std::u16string_view file;
};
// Each name runs as a test of its own, which boots the device again.
class SaveAsTest : public EditorProgramTest, public ::testing::WithParamInterface<SaveAsName> {};

TEST_P(SaveAsTest, TheNameGetsTheLayoutExtensionUnlessItHasIt) {
    bootWith(sim::testing::testLayout());
    startProgram();
    menuCommand("Edit Key-Mapping...");
    menuCommand("Save As...");
    ASSERT_TRUE(window("Dialog", "Save as"));
    type(GetParam().typed);
    press("Enter");
    EXPECT_FALSE(window("Dialog", "Save as"));
    EXPECT_TRUE(window("Dialog", "Key List")) << "the key list stays open";
    // The lookup ignores case and the comparison after it does not, so a name stored with changed
    // capitals fails there with both spellings shown.
    const auto stored = storedName(GetParam().file);
    ASSERT_TRUE(stored) << "a file of that name";
    EXPECT_EQ(std::u16string(stored->begin(), stored->end()), GetParam().file) << "kept as typed";
    // Nothing was edited, so the new file must equal Test.lay byte for byte.
    EXPECT_EQ(deviceFile(std::u16string(kFolder) + std::u16string(GetParam().file)),
              deviceFile(std::u16string(kFolder) + u"Test.lay"))
        << "the working copy, as the current file holds it";
    EXPECT_EQ(currentName(), u"Test.lay") << "the current file does not change";
}

// The extension counts only with its dot and in any case: "lay" has no dot and becomes "lay.lay",
// while "MYMAP.LAY" stays as it is. Other endings are not replaced, so "mymap.txt" becomes
// "mymap.txt.lay" and "mymap." gets a second dot.
const SaveAsName kSaveAsNames[] = {
    {u"mymap", u"mymap.lay"},         {u"mymap.lay", u"mymap.lay"}, {u"MYMAP.LAY", u"MYMAP.LAY"},
    {u"mymap.txt", u"mymap.txt.lay"}, {u"mymap.", u"mymap..lay"},   {u"lay", u"lay.lay"},
};
INSTANTIATE_TEST_SUITE_P(Names, SaveAsTest, ::testing::ValuesIn(kSaveAsNames));

TEST_F(EditorProgramTest, ANameTheFileSystemRefusesIsReportedAndTheKeyListStaysOpen) {
    bootWith(sim::testing::testLayout());
    startProgram();
    menuCommand("Edit Key-Mapping...");
    menuCommand("Save As...");
    type(u"a*b");
    press("Enter");
    const auto report = window("MessageBox");
    ASSERT_TRUE(report) << "the failed write is reported";
    EXPECT_EQ(report->value("title", ""), "Runtime Exception");
    // The report names the file and the reason the device gave for refusing it.
    const std::string text = (*report)["state"].value("text", "");
    EXPECT_TRUE(text.starts_with("vela::IOException (7B)\r\n----------\r\nThe key layout file \"\\My Documents\\Tapvane "
                                 "Lite\\a*b.lay\" cannot be written: the device takes no file of that name.\r\n"))
        << text;
    press("Enter");
    EXPECT_FALSE(window("MessageBox"));
    EXPECT_TRUE(window("Dialog", "Key List"));
    EXPECT_EQ(folderOrder(), std::vector<std::string>{"Test.lay"});
}

TEST_F(EditorProgramTest, ACurrentFileThatCannotBeWrittenIsReportedAndTheServiceKeepsItsLayout) {
    bootWith(sim::testing::testLayout());
    // Set after the boot and before the program starts: the service is already up with Test.lay,
    // while the program finds the bad name as its current file.
    setCurrentName(u"a*b.lay"); // a name the file system refuses
    startProgram();
    menuCommand("Edit Key-Mapping...");
    // Lines from the boot and the program's start are dropped, so the search below sees only what
    // the save causes.
    device().clearTrace();
    press("Softkey1");
    EXPECT_FALSE(window("Dialog", "Key List"));
    const auto report = window("MessageBox");
    ASSERT_TRUE(report) << "the failed write is reported";
    EXPECT_EQ(report->value("title", ""), "Runtime Exception");
    press("Enter");
    EXPECT_TRUE(window("PropertySheet"));
    // The device's trace is searched because sentCommands() records only what a harness body
    // sends, and here the real program does the sending.
    for (const auto& line : sim().trace())
        EXPECT_EQ(line.find("cmd 38"), std::string::npos) << line;
}

TEST_F(EditorProgramTest, SaveAsCancelWritesNothing) {
    bootWith(sim::testing::testLayout());
    startProgram();
    menuCommand("Edit Key-Mapping...");
    menuCommand("Save As...");
    // Text is entered first so that Cancel has a name to discard.
    type(u"mymap");
    press("Down"); // OK
    press("Down"); // Cancel
    press("Enter");
    EXPECT_FALSE(window("Dialog", "Save as"));
    EXPECT_EQ(folderOrder(), std::vector<std::string>{"Test.lay"});
}

// Wraps an argument in single quotes for the shell. A quote inside closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `tapvane layout dump` of the bytes.
std::string dumpLayout(const std::string& bytes, const std::filesystem::path& folder) {
    const auto file = folder / "dumped.lay";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command below reads the file.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::string command = quote(TAPVANE_EXECUTABLE) + " layout dump " + quote(file.string());
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // pclose waits for the command and returns its wait status. Anything but a normal exit with 0
    // puts a failure line before the output, so the caller's message shows what went wrong.
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "tapvane layout dump failed:\n" + out;
}

TEST_F(EditorProgramTest, AKeyEditedAndSavedIsTypedInNotesAtOnce) {
    bootWith(sim::testing::testLayout());
    // The baseline: two quick presses give two plain letters, so the "!" seen later must come from
    // the edit.
    keys("d:Q u:Q t:50 d:Q u:Q t:300");
    ASSERT_EQ(text(), u"qq") << "Q is not in the layout yet";
    startProgram();
    menuCommand("Edit Key-Mapping...");
    ASSERT_TRUE(window("Dialog", "Key List"));
    menuCommand("Add New...");
    ASSERT_TRUE(window("Dialog", "Key Config"));
    // Typing starts in the Key Code field, and the notes beside each Down name the field it lands
    // on. A changed tab order would send the texts to the wrong fields.
    type(u"q");
    press("Down"); // Type:
    press("Down"); // Shift Code:
    type(u"!");
    press("Down"); // Shift type
    press("Down"); // Option Code:
    type(u"?");
    press("Down"); // Option type
    press("Down"); // String:
    type(u"qQ");
    press("Softkey1");
    ASSERT_FALSE(window("Dialog", "Key Config"));
    const auto rows = keyListRows();
    // The second column is empty because the key has no fake code.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "q||!|?|qQ"), rows.end());
    // The first Softkey1 closed only Key Config and put the entry in the list; this one saves the
    // list to the current file and closes it.
    press("Softkey1");
    EXPECT_FALSE(window("Dialog", "Key List"));
    menuCommand("Close");
    sim().launch(u"\\Windows\\notes.exe");
    // Clears the "qq" of the baseline so that the comparisons see only the new keys.
    setNotesText(u"");
    keys("d:Q u:Q t:50 d:Q u:Q t:300");
    EXPECT_EQ(text(), u"!") << "the double click gives the new shift code, with nothing restarted";
    // One press held for 250 instead of two short ones; its "?" is added after the "!" already
    // there.
    keys("d:Q t:250 u:Q");
    EXPECT_EQ(text(), u"!?") << "holding it gives the option code";

    const auto saved = deviceFile(std::u16string(kFolder) + u"Test.lay");
    ASSERT_TRUE(saved);
    const std::string dump = dumpLayout(*saved, base());
    EXPECT_NE(
        dump.find("key normal 0x51 type=char shift=char:'!' option=char:'?' comment=\"\" string=\"qQ\""),
        std::string::npos)
        << dump;
    EXPECT_NE(dump.find("key normal 0x45 type=char shift=char:'E' option=char:'3'"), std::string::npos)
        << "the keys that were there stay\n"
        << dump;
}

} // namespace
} // namespace tapvane::editor::testing
