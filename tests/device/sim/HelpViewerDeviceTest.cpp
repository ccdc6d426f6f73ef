// The help viewer on a whole device, driven by the keys: opened as the configuration program opens it,
// scrolled, a link followed and come back from, closed with Back; documents of the device's own.
#include "tests/device/sim/WholeDevice.h"

#include "device/image/DeviceImage.h"
#include "device/programs/help/HelpViewer.h"

#include <ce/keyboard.h>
#include <ce/shellexec.h>

namespace tapvane::sim::testing {
namespace {

// Runs the viewer over Notes on a booted device and reads what it shows from its window's state.
// The helpers look the window up again on each call, so they follow the viewer as it scrolls,
// changes document or closes.
class HelpViewerTest : public WholeDeviceTest {
protected:
    void SetUp() override {
        WholeDeviceTest::SetUp();
        Boot how;
        // The service stays off, so the keys reach the viewer without it.
        how.startService = false;
        boot(how);
    }

    // Starts the viewer as the configuration program's Help does: the bare name and the argument.
    void openHelp(std::u16string_view argument = u"file:TapvaneLite.htm") {
        // A view need not end in a null character, which lpParameters requires. The string also
        // has to live until ShellExecuteEx has run.
        const std::u16string parameters(argument);
        asProgram([&] {
            SHELLEXECUTEINFO info{};
            info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
            info.lpFile = u"peghelp.exe";
            info.lpParameters = parameters.c_str();
            // A failed assertion leaves just the lambda, so the helper and the test go on and the
            // checks on the window report the rest.
            ASSERT_TRUE(ShellExecuteEx(&info));
        });
        device().runUntilIdle();
    }

    std::optional<nlohmann::json> viewer() {
        return sim().findWindow([](const nlohmann::json& w) { return w.value("class", "") == "HelpViewer"; });
    }
    nlohmann::json state() {
        const auto found = viewer();
        EXPECT_TRUE(found) << "no help viewer on the device";
        // Without a viewer the failure is recorded and an empty object returned, so a check
        // through value() falls back to its default.
        return found ? (*found)["state"] : nlohmann::json::object();
    }
    // The text on screen, its lines joined by spaces.
    std::string screenText() {
        std::string text;
        // state() returns by value. The copy has to be kept, as a loop directly over
        // state()["lines"] would refer into an object already destroyed.
        const nlohmann::json s = state();
        for (const auto& line : s["lines"])
            text += line.value("text", "") + " ";
        return text;
    }
    std::string selectedTarget() {
        // The state holds a null when no link is selected, and this gives "" for it, which matches
        // none of the targets in the tests.
        const nlohmann::json link = state()["selectedLink"];
        return link.is_null() ? "" : link.value("target", "");
    }
    // Presses Down until the link to `target` is selected, at most `limit` times.
    bool selectLink(const std::string& target, int limit = 40) {
        // The selection is checked before each press, so nothing is pressed if the link is already
        // selected. Since just Down is used, a link above the selected one is not looked for.
        for (int i = 0; i < limit && selectedTarget() != target; ++i)
            play("d:Down u:Down");
        return selectedTarget() == target;
    }
    std::vector<std::string> softkeys() {
        std::vector<std::string> labels;
        for (const auto& bar : visibleWindows("MenuBar")) {
            // Other programs have menu bars too, so only those whose owner is the viewer count.
            // The two defaults differ, so a bar without an owner cannot match a window without a
            // handle. The viewer has to be open, as its optional is dereferenced.
            if (bar["state"].value("owner", std::uintptr_t{0}) !=
                viewer()->value("handle", std::uintptr_t{1}))
                continue;
            for (const auto& button : bar["state"]["buttons"])
                labels.push_back(button.value("text", ""));
        }
        return labels;
    }
};

TEST_F(HelpViewerTest, OpensOnTheWholeScreenWithTheHelpDocument) {
    openHelp();
    const auto window = viewer();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->value("foreground", false));
    EXPECT_EQ(window->value("title", ""), "Tapvane Lite Help");
    EXPECT_EQ((*window)["rect"], nlohmann::json::array({0, 22, 240, 294}));
    EXPECT_EQ(window->value("processPath", ""), "\\Windows\\peghelp.exe");
    const nlohmann::json s = (*window)["state"];
    EXPECT_EQ(s.value("document", ""), "\\Windows\\TapvaneLite.htm");
    EXPECT_EQ(s.value("top", -1), 0);
    // The window runs from 22 to 294. 272 / 12 is 22 and a part, and just whole lines count.
    EXPECT_EQ(s.value("pageLines", 0), 22) << "272 pixels of 12-pixel lines";
    ASSERT_EQ(s["lines"].size(), 22u);
    EXPECT_EQ(s["lines"][0].value("text", ""), "Tapvane Lite");
    EXPECT_EQ(s["lines"][0].value("style", ""), "h1");
    EXPECT_EQ(s["lines"][21].value("y", 0), 21 * 12);
    for (const auto& line : s["lines"]) {
        // Each character is counted as 6 pixels, so a line that starts at 0 holds at most 40.
        // size() counts bytes, which makes the check stricter for characters that take more than
        // one.
        EXPECT_LE(line.value("x", 0) + 6 * static_cast<int>(line.value("text", "").size()), 240)
            << line.value("text", "") << " fits the screen";
    }
    EXPECT_TRUE(s["selectedLink"].is_null());
    EXPECT_EQ(softkeys(), (std::vector<std::string>{"Done", "Menu"}));
}

TEST_F(HelpViewerTest, ScrollsWithTheKeys) {
    openHelp();
    play("d:Right u:Right");
    EXPECT_EQ(state().value("top", -1), 21) << "a page less a line";
    // Down to 42 and back to 21, so a page back is as long as a page forward.
    play("d:Right u:Right d:Left u:Left");
    EXPECT_EQ(state().value("top", -1), 21);
    // The first Left goes from 21 to 0 and the second has nowhere to go.
    play("d:Left u:Left d:Left u:Left");
    EXPECT_EQ(state().value("top", -1), 0) << "the top stops the text";
    const int last = state().value("lineCount", 0) - 22;
    // Forty pages of 21 lines cover 840, meant to run past the end so that the last presses find
    // the text already stopped.
    for (int i = 0; i < 40; ++i)
        play("d:Right u:Right");
    EXPECT_EQ(state().value("top", -1), last) << "the last page stops it";
    EXPECT_NE(screenText().find("Back to the top"), std::string::npos);
}

TEST_F(HelpViewerTest, FollowsALinkAndComesBackWithPrevious) {
    openHelp();
    ASSERT_TRUE(selectLink("#keycaps"));
    EXPECT_EQ(state()["selectedLink"].value("text", ""), "The Keycaps page");
    // Kept because selecting the link may have scrolled the text, and Previous has to bring back
    // this place as well as the link.
    const int topBefore = state().value("top", -1);
    play("d:Enter u:Enter");
    nlohmann::json s = state();
    EXPECT_EQ(s["lines"][0].value("text", ""), "The Keycaps page");
    EXPECT_EQ(s["lines"][0].value("style", ""), "h2");
    EXPECT_TRUE(s["selectedLink"].is_null());
    EXPECT_TRUE(s.value("canGoBack", false));

    // Menu offers Contents and Previous; Previous comes back to the link.
    play("d:Softkey2 u:Softkey2");
    const auto menus = visibleWindows("MNU");
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0]["state"]["items"].size(), 2u);
    EXPECT_EQ(menus[0]["state"]["items"][0].value("text", ""), "Contents");
    EXPECT_EQ(menus[0]["state"]["items"][1].value("text", ""), "Previous");
    // The default is the opposite of what is expected, here and in the other checks of this kind,
    // so a missing value fails the test.
    EXPECT_FALSE(menus[0]["state"]["items"][1].value("grayed", true));
    // The menu opens on Contents, so one Down reaches Previous.
    play("d:Down u:Down d:Enter u:Enter");
    EXPECT_TRUE(visibleWindows("MNU").empty());
    s = state();
    EXPECT_EQ(s.value("top", -1), topBefore);
    EXPECT_EQ(selectedTarget(), "#keycaps");
    // One link was followed, so one step back uses up the history.
    EXPECT_FALSE(s.value("canGoBack", true));

    // With nowhere to go back to, Previous is grey.
    play("d:Softkey2 u:Softkey2");
    ASSERT_EQ(visibleWindows("MNU").size(), 1u);
    EXPECT_TRUE(visibleWindows("MNU")[0]["state"]["items"][1].value("grayed", false));
    play("d:Back u:Back");
}

TEST_F(HelpViewerTest, ContentsGoesToTheTopAndALinkAtTheEndLeadsBack) {
    openHelp(u"file:TapvaneLite.htm#try");
    EXPECT_EQ(state()["lines"][0].value("text", ""), "Trying it out") << "the argument's place";
    ASSERT_TRUE(selectLink("#top"));
    play("d:Enter u:Enter");
    EXPECT_EQ(state().value("top", -1), 0);
    // The page forward comes first so that the top is not already 0 when Contents is chosen. The
    // menu opens on Contents, and Enter takes it.
    play("d:Right u:Right d:Softkey2 u:Softkey2 d:Enter u:Enter");
    EXPECT_EQ(state().value("top", -1), 0) << "Contents";
}

TEST_F(HelpViewerTest, BackAndDoneCloseTheViewer) {
    for (const char* key : {"Back", "Softkey1"}) {
        SCOPED_TRACE(key);
        openHelp();
        // Read while the window is there, since the process number cannot be had from the tree
        // once the viewer has closed.
        const DWORD process = static_cast<DWORD>(viewer()->value("process", 0));
        play(std::string("d:") + key + " u:" + key);
        EXPECT_FALSE(viewer());
        // The window going away is not enough: the process has to have ended too, with 0 as its
        // exit code. The second key then gets a viewer of its own.
        EXPECT_FALSE(device().processRunning(process));
        EXPECT_EQ(device().exitCode(process), 0u);
        const auto notes =
            sim().findWindow([](const nlohmann::json& w) { return w.value("class", "") == "NotesMain"; });
        ASSERT_TRUE(notes);
        EXPECT_TRUE(notes->value("foreground", false)) << "the program underneath comes back";
    }
}

TEST_F(HelpViewerTest, TheHelpKeyReachesTheProgramInFront) {
    openHelp();
    device().keyDown(VK_HELP);
    device().keyUp(VK_HELP);
    device().runUntilIdle();
    EXPECT_TRUE(viewer()->value("foreground", false)) << "the viewer in front stays as it is";
    // The key arrives once as a help request. 0x2F is VK_HELP itself, for which the next check
    // allows no key message.
    EXPECT_EQ(deviceTrace("help -> ").size(), 1u);
    EXPECT_TRUE(deviceTrace("vk=0x2F -> ").empty()) << "the key itself types nothing";
}

TEST_F(HelpViewerTest, TheHelpKeyInTapvaneLiteOpensItsHelp) {
    ASSERT_NE(sim().launch(image::kConfigPath), 0u);
    device().advance(100); // it starts the service and waits for it
    // A lambda, so that each use looks at the tree as it is then. The whole title is compared,
    // which keeps the viewer's "Tapvane Lite Help" from matching.
    const auto sheet = [this] {
        return sim().findWindow(
            [](const nlohmann::json& w) { return w.value("title", "") == "Tapvane Lite"; });
    };
    ASSERT_TRUE(sheet());
    ASSERT_TRUE(sheet()->value("foreground", false));
    device().keyDown(VK_HELP);
    device().keyUp(VK_HELP);
    device().runUntilIdle();
    ASSERT_TRUE(viewer());
    EXPECT_TRUE(viewer()->value("foreground", false));
    EXPECT_EQ(state().value("document", ""), "\\Windows\\TapvaneLite.htm");
    play("d:Back u:Back");
    EXPECT_FALSE(viewer());
    EXPECT_TRUE(sheet()->value("foreground", false)) << "Tapvane Lite is in front again";
}

TEST_F(HelpViewerTest, ADocumentThatCannotBeShownSaysWhy) {
    struct Case {
        const char* name;
        std::u16string argument;
        std::optional<std::string> bytes; // written to \My Documents\bad.htm first
        std::string says;
    };
    // A bare name is looked for in \Windows. In the second case \xC3 opens a two-byte UTF-8
    // character, but \x28 is a "(" and cannot continue it. The third is one byte over 1 << 20. The
    // first message is compared up to "(error ", so the number may vary.
    const Case cases[] = {
        {"missing", u"file:Nothing.htm", std::nullopt, "\\Windows\\Nothing.htm cannot be opened (error "},
        {"not text", u"file:\\My Documents\\bad.htm", std::string("<p>\xC3\x28</p>"),
         "\\My Documents\\bad.htm is not UTF-8 or UTF-16 text."},
        {"too large", u"file:\\My Documents\\bad.htm", std::string((1 << 20) + 1, 'a'),
         "\\My Documents\\bad.htm is larger than 1 MB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) {
            ASSERT_TRUE(putDeviceFile(u"\\My Documents\\bad.htm", *c.bytes));
        }
        // A viewer still opens for a document it cannot show, with a general title and the reason
        // as its text.
        openHelp(c.argument);
        EXPECT_EQ(viewer()->value("title", ""), "Help");
        EXPECT_EQ(state()["lines"][0].value("text", ""), "No help to show");
        // The lines broke between words, so joined by spaces they give the message back.
        EXPECT_NE(screenText().find(c.says), std::string::npos) << screenText();
        play("d:Back u:Back");
        EXPECT_FALSE(viewer());
    }
}

TEST_F(HelpViewerTest, DocumentsOnTheDeviceLinkToEachOther) {
    ASSERT_TRUE(
        putDeviceFile(u"\\My Documents\\a.htm",
                      "\xEF\xBB\xBF<title>First</title><p>Go <a href=\"b.htm#end\">on</a> or "
                      "<a href=\"#nowhere\">nowhere</a> or <a href=\"http://example.org/\">away</a>.</p>"));
    // Forty paragraphs go before the target, more than the 22 lines of a page, so the link has to
    // scroll to reach it.
    std::string second = "<title>Second</title>";
    for (int i = 0; i < 40; ++i)
        second += "<p>line " + std::to_string(i) + "</p>";
    second += "<p id=\"end\">The end \xC3\xA9</p>";
    ASSERT_TRUE(putDeviceFile(u"\\My Documents\\b.htm", second));

    openHelp(u"file:\\My Documents\\a.htm");
    EXPECT_EQ(viewer()->value("title", ""), "First");
    ASSERT_TRUE(selectLink("b.htm#end"));
    play("d:Enter u:Enter");
    EXPECT_EQ(viewer()->value("title", ""), "Second");
    // The link named just "b.htm", which is taken from the folder of the document that holds it.
    EXPECT_EQ(state().value("document", ""), "\\My Documents\\b.htm");
    const nlohmann::json lines = state()["lines"];
    // The target is the last line and cannot come to the top, because the scrolling stops at the
    // last page. It stands at the bottom instead.
    EXPECT_EQ(lines[lines.size() - 1].value("text", ""), "The end \xC3\xA9") << "the last page, with the end";

    // Previous goes back across documents: the first one is shown again with the link that was
    // followed selected.
    play("d:Softkey2 u:Softkey2 d:Down u:Down d:Enter u:Enter");
    EXPECT_EQ(viewer()->value("title", ""), "First");
    EXPECT_EQ(selectedTarget(), "b.htm#end");

    // A place the document lacks, and a link off the device: a box says so and the text stays.
    for (const char* target : {"#nowhere", "http://example.org/"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(selectLink(target));
        play("d:Enter u:Enter");
        const auto boxes = visibleWindows("MessageBox");
        ASSERT_EQ(boxes.size(), 1u);
        // This Enter goes to the box and closes it. The link behind stays selected and is not
        // followed again.
        play("d:Enter u:Enter");
        EXPECT_TRUE(visibleWindows("MessageBox").empty());
        EXPECT_EQ(viewer()->value("title", ""), "First");
        EXPECT_EQ(selectedTarget(), target);
    }
}

} // namespace
} // namespace tapvane::sim::testing
