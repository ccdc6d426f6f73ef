// The key script and command line of `tapvane sim`: what each token means, and the one-line errors that
// name the token and its position.
#include "device/sim/SimScript.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimOptions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tapvane::sim {
namespace {

// Checks parseKey against a fixed table. Names are matched whatever their case ("z" gives 0x5A,
// "end" gives 0x73), and a code may be written in hex after 0x or 0X, up to 0xFF.
TEST(SimKeyTest, NamesAndCodes) {
    struct Case {
        std::string_view name;
        // The type is int rather than a byte, so that -1 stays apart from the valid code 0.
        int vk; // -1: not a key
    };
    // "0" is the digit key 0x30, while "0x0" is code 0. "Back" (0x1B) and "Backspace" (0x08) are
    // different keys. In the rejected rows, "0x" has no digits, "0x100" is one past the last code,
    // and "AB" shows that a letter counts as a key name by itself and not as the start of a longer
    // word.
    const Case cases[] = {
        {"A", 0x41},        {"z", 0x5A},       {"0", 0x30},         {"9", 0x39},
        {"Shift", 0x10},    {"Control", 0x11}, {"Alt", 0x12},       {"CapsLock", 0x14},
        {"Enter", 0x0D},    {"Space", 0x20},   {"Backspace", 0x08}, {"Back", 0x1B},
        {"Delete", 0x2E},   {"Left", 0x25},    {"Up", 0x26},        {"Right", 0x27},
        {"Down", 0x28},     {"Home", 0x5B},    {"Softkey1", 0x70},  {"Softkey2", 0x71},
        {"Talk", 0x72},     {"End", 0x73},     {"Help", 0x2F},      {"end", 0x73},
        {"softkey2", 0x71}, {"0x41", 0x41},    {"0xbe", 0xBE},      {"0x0", 0},
        {"0X1b", 0x1B},     {"0x", -1},        {"0x100", -1},       {"0xg1", -1},
        {"Esc", -1},        {"AB", -1},        {"-", -1},           {"", -1},
    };
    for (const auto& c : cases) {
        const auto vk = parseKey(c.name);
        // Tests whether a result is present, not its value: "0x0" has to come back as a present 0.
        if (c.vk < 0) {
            EXPECT_FALSE(vk) << c.name;
        } else {
            // Has to be fatal, as the next line dereferences the result.
            ASSERT_TRUE(vk) << c.name;
            EXPECT_EQ(*vk, c.vk) << c.name;
        }
    }
}

TEST(SimKeyTest, EveryCodeHasANameThatReadsBack) {
    // The counter is wider than a byte: a std::uint8_t would wrap from 255 to 0 and the loop would
    // not end.
    for (unsigned vk = 0; vk < 256; ++vk) {
        const std::string name = keyName(static_cast<std::uint8_t>(vk));
        // An empty optional equals no value, so a name that parseKey rejects fails here without
        // being dereferenced.
        EXPECT_EQ(parseKey(name), static_cast<std::uint8_t>(vk)) << name;
    }
    // Reading back would also succeed if 0x41 were named "0x41". These lines fix the spelling
    // itself: a name where the key has one, otherwise 0x and two uppercase digits, as in 0x05.
    EXPECT_EQ(keyName(0x41), "A");
    EXPECT_EQ(keyName(0x73), "End");
    EXPECT_EQ(keyName(0xBE), "0xBE");
    EXPECT_EQ(keyName(0x05), "0x05");
}

TEST(SimScriptTest, TokensCommentsAndWhitespace) {
    std::vector<Step> steps;
    ScriptError error;
    // The script mixes tab, LF and CRLF as separators. A # begins a comment even when it touches a
    // token, so "d:0x10#Shift" is the key 0x10 alone, and the comment ends with its line.
    ASSERT_TRUE(parseScript("d:E u:E # a tap\n\tt:100\r\nd:0x10#Shift\n# only a comment\nu:Shift t:0", "keys",
                            steps, error))
        << error.message;
    // A step's number is a key code for a key and milliseconds for a wait. 'E' works as a code
    // because letter keys share their uppercase ASCII value, 0x45 here. The hex 0x10 and the name
    // Shift give the same code, and a wait of 0 is kept as a step.
    const std::vector<Step> expected{{StepKind::KeyDown, 'E'}, {StepKind::KeyUp, 'E'},
                                     {StepKind::Wait, 100},    {StepKind::KeyDown, 0x10},
                                     {StepKind::KeyUp, 0x10},  {StepKind::Wait, 0}};
    EXPECT_EQ(steps, expected);
}

// Lines and columns count from 1 and point at the token's first character: in "d:E\n  d:Foo" the
// bad token follows a line break and two spaces, which gives 2:3.
TEST(SimScriptTest, ErrorsNameTheTokenAndItsLineAndColumn) {
    struct Case {
        std::string_view script;
        std::string message;
    };
    // A malformed hex code gets a message of its own instead of "unknown key name". 3600001 is the
    // first value above the limit of 3600000, and 99999999999 does not fit in 32 bits, yet has to
    // be reported as too large and not wrap to a small wait.
    const Case cases[] = {
        {"d:E\n  d:Foo", "unknown key name 'Foo' in token 'd:Foo' at keys.txt:2:3"},
        {"d:E x:E", "expected d:KEY, u:KEY or t:MS in token 'x:E' at keys.txt:1:5"},
        {"dE", "expected d:KEY, u:KEY or t:MS in token 'dE' at keys.txt:1:1"},
        {"u:", "missing key in token 'u:' at keys.txt:1:1"},
        {"d:0x1FF", "bad key code '0x1FF' (0x00 to 0xFF) in token 'd:0x1FF' at keys.txt:1:1"},
        {"t:-5", "bad milliseconds '-5' in token 't:-5' at keys.txt:1:1"},
        {"t:10ms", "bad milliseconds '10ms' in token 't:10ms' at keys.txt:1:1"},
        {"t:3600001", "milliseconds '3600001' above 3600000 in token 't:3600001' at keys.txt:1:1"},
        {"t:99999999999",
         "milliseconds '99999999999' above 3600000 in token 't:99999999999' at keys.txt:1:1"},
    };
    for (const auto& c : cases) {
        // Starts with one step, so that the size check below notices both a step added and a list
        // cleared. "d:E x:E" matters most: its first token is good, but must not be left in the
        // list when the second fails.
        std::vector<Step> steps{{StepKind::Wait, 1}};
        ScriptError error;
        EXPECT_FALSE(parseScript(c.script, "keys.txt", steps, error)) << c.script;
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(steps.size(), 1u) << "a bad script adds no step: " << c.script;
    }
}

// Holds the error text and the script file of one test. GoogleTest builds a new fixture for each
// test, so neither carries over to the next.
class SimOptionsTest : public ::testing::Test {
protected:
    // A test that wrote no script leaves the path empty; remove then finds no file and returns
    // false.
    void TearDown() override { std::filesystem::remove(scriptPath_); }

    // The views do not own their text, so a string passed in, such as a script's path, has to
    // outlive the call.
    std::optional<SimOptions> parse(std::vector<std::string_view> args) {
        return parseSimOptions(args, error_);
    }
    // The name depends on the process and the test alone, so a second call in the same test
    // overwrites the first script, and TearDown has one file to remove.
    std::string writeScript(const std::string& text) {
        // A name of this process's own: tests of the file run at once in processes of their own.
        scriptPath_ = std::filesystem::temp_directory_path() /
                      ("tapvane-sim-script-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the parser opens it.
        std::ofstream(scriptPath_) << text;
        return scriptPath_.string();
    }

    std::string error_;
    std::filesystem::path scriptPath_;
};

TEST_F(SimOptionsTest, OptionsAndTokensTheScriptPlayingFirst) {
    const std::string script = writeScript("d:A u:A\n");
    // The script option stands between d:B and u:B, yet its steps are expected ahead of both: A
    // down, A up, B down, B up.
    auto options = parse({"--json", "d:B", "--script", script, "--device", "/tmp/dev", "u:B"});
    ASSERT_TRUE(options) << error_;
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->deviceRoot, "/tmp/dev");
    EXPECT_FALSE(options->layoutFile);
    EXPECT_FALSE(options->settingsFile);
    const std::vector<Step> expected{
        {StepKind::KeyDown, 'A'}, {StepKind::KeyUp, 'A'}, {StepKind::KeyDown, 'B'}, {StepKind::KeyUp, 'B'}};
    EXPECT_EQ(options->steps, expected);
    EXPECT_FALSE(options->screen);
    EXPECT_FALSE(options->app);
}

TEST_F(SimOptionsTest, ScreenImpliesJsonAndAppTakesADevicePath) {
    // No --json and no key token is given: --screen has to switch JSON on by itself, and an empty
    // script is accepted.
    auto options = parse({"--screen", "--app", "\\Program Files\\Tapvane Lite\\TapvaneLite.exe"});
    ASSERT_TRUE(options) << error_;
    EXPECT_TRUE(options->screen);
    EXPECT_TRUE(options->json);
    // The path is compared as UTF-16, though it came in as a narrow string.
    EXPECT_EQ(options->app, u"\\Program Files\\Tapvane Lite\\TapvaneLite.exe");
}

TEST_F(SimOptionsTest, BadArgumentsGiveOneLineNamingThem) {
    // Declared before the cases because their argument lists hold views into this string.
    const std::string script = writeScript("d:A\nu:Nope\n");
    struct Case {
        std::vector<std::string_view> args;
        std::string message;
    };
    // Arguments count from 1, with option values included: the second --device is argument 3. A
    // bad --app value is reported at the value's own place, 2, whereas an error inside a script
    // gives the script's path, line and column.
    const std::vector<Case> cases{
        {{"d:A", "d:Nope"}, "unknown key name 'Nope' in token 'd:Nope' at argument 2"},
        {{"--layout"}, "option --layout needs a value (argument 1)"},
        {{"--json", "--frobnicate"}, "unknown option '--frobnicate' (argument 2)"},
        {{"--device", "a", "--device", "b"}, "option --device given twice (argument 3)"},
        {{"--layout", "/nonexistent/x.lay"},
         "cannot read layout file '/nonexistent/x.lay': No such file or directory"},
        {{"--settings", "/nonexistent/TapvaneLite.dat"},
         "cannot read settings file '/nonexistent/TapvaneLite.dat': No such file or directory"},
        {{"--script", "/nonexistent/keys"},
         "cannot read script '/nonexistent/keys': No such file or directory"},
        {{"--app", "notes.exe"},
         "--app needs a device path starting with '\\', not 'notes.exe' (argument 2)"},
        {{"--script", script}, "unknown key name 'Nope' in token 'u:Nope' at " + script + ":2:1"},
    };
    for (const auto& c : cases) {
        // Drops the message of the case before, so that the text compared comes from this parse.
        error_.clear();
        EXPECT_FALSE(parse(c.args)) << c.message;
        EXPECT_EQ(error_, c.message);
        EXPECT_EQ(error_.find('\n'), std::string::npos);
    }
}

TEST_F(SimOptionsTest, HelpDocumentsTheTokensAndTheTrace) {
    // --help wins over the bad token after it: the parse succeeds although Bad is no key name.
    auto options = parse({"d:A", "--help", "d:Bad"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->help);
    // Fragments that the help text has to contain literally, so rewording an option or a trace
    // form there means changing it here too.
    for (std::string_view needle : {"d:KEY",
                                    "u:KEY",
                                    "t:MS",
                                    "--json",
                                    "hook d:0x",
                                    "inject d:0x",
                                    "char 0x",
                                    "timer set 0x",
                                    "timer kill 0x",
                                    "Softkey2",
                                    "--app PATH",
                                    "--home",
                                    "--from DIR",
                                    "@-1000",
                                    "--screen",
                                    "cmd CODE BYTES",
                                    "close",
                                    "start \"PATH\" ARGS",
                                    "exit \"PATH\" CODE",
                                    "\"windows\"",
                                    "\"menus\"",
                                    "\"softkeys\"",
                                    "\"highlighted\""}) {
        EXPECT_NE(simHelp().find(needle), std::string_view::npos) << needle;
    }
}

} // namespace
} // namespace tapvane::sim

namespace tapvane::sim {
namespace {

// The second argument of shortTraceLine is the device time that counts as 0: with 1000, a line
// stamped 1250 becomes @250.
TEST(SimTraceTest, DeviceLinesInTheShortForm) {
    struct Case {
        std::string_view device;
        // Empty where the device line has no short form, as for "key down" lines and text that
        // cannot be read as a trace line.
        std::optional<std::string> shortLine;
    };
    // Padding differs by kind: timer ids and key codes lose their leading zeros (0x00010045
    // becomes 0x10045), while a character keeps four digits. Start and exit lines drop the number
    // before the path but keep the quotes and what follows them. Flags 0x90 on a hook line add
    // "injected"; 0x00 adds nothing.
    const Case cases[] = {
        {"1200 hook down vk=0x45 flags=0x00 process=0x48 -> pass", "@200 hook d:0x45 pass"},
        {"1250 hook up vk=0x10 flags=0x90 process=0x48 -> swallow", "@250 hook u:0x10 swallow injected"},
        {"1000 inject down vk=0x00 flags=0x4", "@0 inject d:0x0"},
        {"1000 inject up vk=0x10 flags=0x6", "@0 inject u:0x10"},
        {"1400 char 0x0008 vk=0x00 flags=0x40 -> 0x10016", "@400 char 0x0008"},
        {"1000 timer set id=0x00010045 ms=200 -> 0x10012", "@0 timer set 0x10045 200ms"},
        {"1200 timer kill id=0x00FF0000 -> 0x10012", "@200 timer kill 0xFF0000"},
        {"1000 copydata code=39 bytes=48 class=_Tapvane_HIDE_WND_ -> 0x10012", "@0 cmd 39 48"},
        {"1000 close class=_Tapvane_HIDE_WND_ -> 0x10012", "@0 close"},
        {"1300 start 0x5C \"\\Program Files\\Tapvane Lite\\TPVLServ.exe\" -q",
         "@300 start \"\\Program Files\\Tapvane Lite\\TPVLServ.exe\" -q"},
        {"1300 exit 0x5C \"\\Windows\\notes.exe\" 0", "@300 exit \"\\Windows\\notes.exe\" 0"},
        {"1300 dropped 250 earlier lines", "@300 dropped 250 earlier device lines"},
        {"1000 key down vk=0x45 -> 0x10016", std::nullopt},
        {"garbage", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortTraceLine(c.device, 1000), c.shortLine) << c.device;
}

} // namespace
} // namespace tapvane::sim
