// The exception list page and the picker library behind it, through the device's keys: applications added
// with the programs picker and removed again, what OK and Cancel store, the service leaving the keyboard
// alone in a listed application, and the configuration program refused without its library.
#include "tests/config/ConfigDevice.h"

#include "config/ConfigResources.h"
#include "config/ExceptionListResources.h"
#include "device/tools/FileImage.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace tapvane::config::testing {
namespace {

constexpr char16_t kPickerLibrary[] = u"\\Program Files\\Tapvane Lite\\vela2003lib.dll";
constexpr char16_t kNotesPath[] = u"\\Windows\\notes.exe";

ConfigDeviceTest::Setup withExceptions(std::vector<std::u16string> texts) {
    ConfigDeviceTest::Setup setup;
    setup.settings = sim::testing::testSettings(std::move(texts));
    return setup;
}

class ExceptionListTest : public ConfigDeviceTest {
protected:
    std::optional<nlohmann::json> dialog(const std::string& title) {
        return sim().findWindow([&](const nlohmann::json& w) {
            return w.value("class", "") == "Dialog" && w.value("title", "") == title && w.value("visible", false);
        });
    }
    // The rows of the exception list on show: name and path.
    std::vector<std::pair<std::string, std::string>> rows() {
        std::vector<std::pair<std::string, std::string>> out;
        const auto shown = dialog("Exception List");
        if (!shown) return out;
        for (const auto& child : (*shown)["children"])
            if (child.value("id", 0) == IDC_EXCEPTION_LIST)
                for (const auto& row : child["state"]["rows"]) out.emplace_back(row["text"], row["subItems"][0]);
        return out;
    }
    std::vector<int> rowImages() {
        std::vector<int> out;
        const auto shown = dialog("Exception List");
        if (!shown) return out;
        for (const auto& child : (*shown)["children"])
            if (child.value("id", 0) == IDC_EXCEPTION_LIST)
                for (const auto& row : child["state"]["rows"]) out.push_back(row["image"]);
        return out;
    }
    // The stored list as the `tapvane settings dump` command prints it: its "app" lines.
    std::vector<std::string> dumpedApplications() {
        const auto bytes = deviceFile(kSettingsFile);
        EXPECT_TRUE(bytes.has_value());
        const std::string file = (base() / "settings-for-dump.dat").string();
        std::ofstream(file, std::ios::binary) << bytes.value_or("");
        std::vector<std::string> apps;
        FILE* dump = popen(("'" + std::string(TAPVANE_EXECUTABLE) + "' settings dump '" + file + "'").c_str(), "r");
        EXPECT_NE(dump, nullptr);
        if (dump == nullptr) return apps;
        char line[512];
        while (std::fgets(line, sizeof line, dump) != nullptr)
            if (std::string_view(line).starts_with("app ")) apps.emplace_back(line, std::strlen(line) - 1);
        EXPECT_EQ(pclose(dump), 0);
        return apps;
    }
    void openExceptionList() {
        press("Enter"); // "Disable in these applications   >>>" has the focus
        ASSERT_TRUE(dialog("Exception List"));
    }
    // The popup of the "Menu" softkey, `downs` items below "Add New...", chosen.
    void chooseFromListMenu(int downs) {
        press("Softkey2");
        press("Down", downs);
        press("Enter");
    }
};

TEST_F(ExceptionListTest, NotesAddedThroughThePickerIsLeftAloneUntilItIsRemovedAgain) {
    bootDevice(withExceptions({}));
    EXPECT_EQ(doubleClickE(), u"E") << "E twice is its capital in Notes";

    // The list, Add New..., Notes and Tapvane Lite checked in the picker, Select.
    startConfig();
    openExceptionList();
    EXPECT_TRUE(rows().empty());
    chooseFromListMenu(0);
    ASSERT_TRUE(dialog("Programs"));
    press("Down", 2); // "Installed Programs", then its first program, Notes
    press("Space");
    press("Down"); // Tapvane Lite: the configuration program itself is never listed
    press("Space");
    press("Softkey1");
    ASSERT_FALSE(dialog("Programs"));
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"Notes", "\\Windows\\notes.exe"}}));
    EXPECT_TRUE(dumpedApplications().empty()) << "nothing is stored before OK";
    press("Softkey1"); // OK
    ASSERT_FALSE(dialog("Exception List"));
    EXPECT_EQ(dumpedApplications(), (std::vector<std::string>{R"(app "Notes" "\\Windows\\notes.exe")"}));

    // The service re-read the list: the Keycaps test field still gets the capital, Notes E twice untouched.
    press("Down", 8);
    play("d:E u:E t:50 d:E u:E t:1000");
    EXPECT_EQ(shownText(IDC_KEYCAPS_TEST), "E");
    EXPECT_EQ(doubleClickE(), u"ee");

    // Removed again in a new run of the program: the row ticked, Remove Selections, OK.
    startConfig();
    chooseFromMenu(1); // Close
    startConfig();
    openExceptionList();
    EXPECT_EQ(rows().size(), 1u);
    press("Down");
    press("Space");
    chooseFromListMenu(2);
    EXPECT_TRUE(rows().empty());
    press("Softkey1");
    EXPECT_TRUE(dumpedApplications().empty());
    EXPECT_EQ(doubleClickE(), u"E");
}

TEST_F(ExceptionListTest, RowsShowTheStoredPairsNewestFirstAndOkStoresThemInThatOrder) {
    // An odd entry at the end is no pair: it is not shown and is gone after OK.
    bootDevice(withExceptions({u"Alpha", u"\\Windows\\alpha.exe", u"Beta", u"\\Windows\\beta.exe", u"Odd"}));
    startConfig();
    openExceptionList();
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"Beta", "\\Windows\\beta.exe"},
                                                                          {"Alpha", "\\Windows\\alpha.exe"}}));
    EXPECT_EQ(rowImages(), (std::vector<int>{-1, -1})) << "files the shell has no icon for (index 0) show none";
    press("Softkey1");
    EXPECT_EQ(dumpedApplications(), (std::vector<std::string>{R"(app "Beta" "\\Windows\\beta.exe")",
                                                              R"(app "Alpha" "\\Windows\\alpha.exe")"}));
}

TEST_F(ExceptionListTest, AnApplicationListedAlreadyInOtherLettersIsNotAddedAgain) {
    bootDevice(withExceptions({u"My Notes", u"\\WINDOWS\\NOTES.EXE"}));
    startConfig();
    openExceptionList();
    chooseFromListMenu(0);
    press("Down", 2); // Notes, \Windows\notes.exe
    press("Space");
    press("Softkey1");
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"My Notes", "\\WINDOWS\\NOTES.EXE"}}));
    EXPECT_GT(rowImages().at(0), 0) << "a program's icon from the system's list";
}

// A list changed in the dialog and not written over a later version's file goes back to the list the
// file and the service have, as the record does.
TEST_F(ExceptionListTest, AListNotWrittenOverALaterVersionsFileGoesBack) {
    auto setup = withExceptions({u"Alpha", u"\\Windows\\alpha.exe"});
    setup.settings->record.version = kSettingsVersion + 1;
    bootDevice(setup);
    startConfig();
    const auto before = deviceFile(kSettingsFile);
    openExceptionList();
    ASSERT_EQ(rows().size(), 1u) << "a later version's list is read as the service reads it";
    chooseFromListMenu(1); // "Remove All"
    press("Softkey1");     // OK: replace the later version's file?
    press("Softkey2");     // No
    ASSERT_FALSE(dialog("Exception List"));
    EXPECT_EQ(deviceFile(kSettingsFile), before);
    openExceptionList();
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"Alpha", "\\Windows\\alpha.exe"}}));
}

TEST_F(ExceptionListTest, RemoveAllThenCancelStoresNothingAndRemoveAllThenOkEmptiesTheList) {
    bootDevice(withExceptions({u"Alpha", u"\\Windows\\alpha.exe"}));
    startConfig();
    const auto before = deviceFile(kSettingsFile);
    openExceptionList();
    chooseFromListMenu(2); // "Remove Selections" with nothing ticked changes nothing
    EXPECT_EQ(rows().size(), 1u);
    chooseFromListMenu(1); // "Remove All"
    EXPECT_TRUE(rows().empty());
    chooseFromListMenu(3); // "Cancel"
    ASSERT_FALSE(dialog("Exception List"));
    EXPECT_EQ(deviceFile(kSettingsFile), before);

    openExceptionList();
    EXPECT_EQ(rows().size(), 1u);
    press("Back"); // Back cancels too
    ASSERT_FALSE(dialog("Exception List"));
    EXPECT_EQ(deviceFile(kSettingsFile), before);

    openExceptionList();
    chooseFromListMenu(1);
    press("Softkey1");
    EXPECT_TRUE(dumpedApplications().empty());
    EXPECT_FALSE(deviceTrace("start refused").size() > 0);
}

TEST_F(ExceptionListTest, RemoveSelectionsTakesTheTickedRowsAndLeavesTheHighlightedOne) {
    bootDevice(withExceptions({u"Alpha", u"\\Windows\\alpha.exe", u"Beta", u"\\Windows\\beta.exe"}));
    startConfig();
    openExceptionList();
    press("Down"); // Beta, on top
    press("Space");
    press("Down"); // Alpha highlighted, not ticked
    chooseFromListMenu(2);
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"Alpha", "\\Windows\\alpha.exe"}}));
    press("Softkey1");
    EXPECT_EQ(dumpedApplications(), (std::vector<std::string>{R"(app "Alpha" "\\Windows\\alpha.exe")"}));
}

TEST_F(ExceptionListTest, TheProgramIsRefusedWithoutItsLibraryOrItsOrdinal) {
    bootDevice();
    // No vela2003lib.dll beside it: the device's loader refuses to start the configuration program.
    asProgram([] { EXPECT_TRUE(DeleteFileW(kPickerLibrary)); });
    DWORD error = 0;
    EXPECT_EQ(device().launch(std::u16string(kConfigExecutablePath), u"", &error), 0u);
    EXPECT_EQ(error, ERROR_MOD_NOT_FOUND);
    EXPECT_FALSE(sheet());

    // A library without ordinal 5 refuses it too.
    std::ifstream in(LIBRARY_WITHOUT_ORDINAL_5, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(putDeviceFile(kPickerLibrary, bytes));
    EXPECT_EQ(device().launch(std::u16string(kConfigExecutablePath), u"", &error), 0u);
    EXPECT_EQ(error, ERROR_PROC_NOT_FOUND);
    const auto refused = deviceTrace("start refused");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("TapvaneLite.exe imports vela2003lib.dll (error 126)"), std::string::npos);
    EXPECT_NE(refused[1].find("TapvaneLite.exe imports vela2003lib.dll #5 (error 127)"), std::string::npos);
}

} // namespace
} // namespace tapvane::config::testing
