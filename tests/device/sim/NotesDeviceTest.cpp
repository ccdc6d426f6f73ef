// Notes, the test editor: a full-screen multi-line edit with the focus, and its two softkeys.
#include "tests/device/sim/WholeDevice.h"

#include "device/programs/notes/NotesProgram.h"

namespace tapvane::sim::testing {
namespace {

// Boots the device without a layout, settings or the service, so the keys reach Notes with no
// engine between and a failure points at the editor itself. The tests play keys or read the JSON
// description of the windows. The base set-up has to run before the boot, and each test gets a
// freshly booted device.
class NotesTest : public WholeDeviceTest {
protected:
    void SetUp() override {
        WholeDeviceTest::SetUp();
        Boot how;
        how.layout.reset();
        how.settings.reset();
        how.startService = false;
        boot(how);
    }
};

TEST_F(NotesTest, OneFullScreenMultiLineEditHasTheFocus) {
    const auto main =
        sim().findWindow([](const nlohmann::json& w) { return w.value("class", "") == "NotesMain"; });
    ASSERT_TRUE(main);
    EXPECT_EQ(main->value("title", ""), "Notes");
    EXPECT_TRUE(main->value("foreground", false));
    EXPECT_EQ((*main)["rect"], nlohmann::json::array({0, 22, 240, 294})) << "the client area of the screen";
    const auto edit = sim().notesEdit();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->value("focus", false));
    EXPECT_EQ((*edit)["rect"], (*main)["rect"]);
    EXPECT_TRUE((*edit)["state"].value("multiLine", false));
    // Enter has to arrive in the text as the pair \r\n, which shows that the edit really takes
    // several lines.
    play("d:H u:H d:Enter u:Enter d:I u:I");
    EXPECT_EQ(text(), u"h\r\ni");
}

TEST_F(NotesTest, TheSoftkeysAreDoneAndMenu) {
    // The home screen's bar is behind Notes'.
    std::vector<nlohmann::json> bars;
    for (const auto& bar : visibleWindows("MenuBar"))
        if (bar.value("process", 0u) == sim().notesProcess()) bars.push_back(bar);
    ASSERT_EQ(bars.size(), 1u);
    const auto& buttons = bars[0]["state"]["buttons"];
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].value("text", ""), "Done");
    EXPECT_FALSE(buttons[0].value("popup", true));
    EXPECT_EQ(buttons[1].value("text", ""), "Menu");
    EXPECT_TRUE(buttons[1].value("popup", false));
}

TEST_F(NotesTest, MenuClearEmptiesTheText) {
    play("d:A u:A d:B u:B d:Softkey2 u:Softkey2");
    const auto menus = visibleWindows("MNU");
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0]["state"]["items"].size(), 1u);
    EXPECT_EQ(menus[0]["state"]["items"][0].value("text", ""), "Clear");
    EXPECT_EQ(menus[0]["state"].value("highlight", -1), 0) << "the menu opens on its first item";
    EXPECT_EQ(menus[0]["state"]["items"][0].value("number", 0), 1);
    // The digit picks the item by its number; the empty text afterwards also shows that the 1 was
    // not typed into the edit.
    play("d:1 u:1");
    EXPECT_TRUE(visibleWindows("MNU").empty());
    EXPECT_EQ(text(), u"");
}

TEST_F(NotesTest, DoneClosesNotes) {
    play("d:Softkey1 u:Softkey1");
    EXPECT_FALSE(device().processRunning(sim().notesProcess()));
    EXPECT_EQ(device().exitCode(sim().notesProcess()), 0u);
    EXPECT_FALSE(sim().notesEdit());
}

} // namespace
} // namespace tapvane::sim::testing
