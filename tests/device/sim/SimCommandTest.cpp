// The interface of `tapvane sim`, run as a user runs it: its output, its JSON and its errors.
#include "tests/device/sim/WholeDevice.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// POSIX leaves the declaration of this to the program. The signal test copies it into the
// environment of the process it spawns, with its own TMPDIR in place of the inherited one.
extern char** environ;

namespace tapvane::sim::testing {
namespace {

// What one finished run left behind. The status stays -1 when the command did not exit normally,
// so such a run matches neither the 0 nor the 2 that the tests expect.
struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of an argument. Within single quotes the shell takes each character as it
// is, which keeps the backslashes of device paths and the spaces in "Program Files". A single
// quote cannot stand inside them, so it closes the word, adds an escaped quote and opens the word
// again: it's becomes 'it'\''s'.
std::string quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The keys of a JSON object, in their order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    // ordered_json keeps the keys as they stood in the output, where plain json would sort them,
    // so a test that compares this list checks their order too.
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Reads in binary, so that line endings are compared exactly as the run wrote them. A file that
// cannot be opened gives an empty string and no error.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a directory of its own with a layout file and a settings file in it, and runs
// the real executable through the shell. A file reaches a run only when the test passes it, which
// withFiles does for both.
class SimCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a writable buffer, and the
        // string holds the real directory name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-simcmd-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        // Each run's temporary device root goes here, so that the test sees whether it is gone afterwards.
        temp_ = base_ / "tmp";
        std::filesystem::create_directory(temp_);
        layout_ = base_ / "Test.lay";
        settings_ = base_ / "Settings.dat";
        // Both files are written through temporary streams, which close at the end of their
        // statement, so the bytes are on disk before a run opens them.
        const auto layoutBytes = tools::layoutImageBytes(testLayout());
        std::ofstream(layout_, std::ios::binary)
            .write(reinterpret_cast<const char*>(layoutBytes.data()),
                   static_cast<std::streamsize>(layoutBytes.size()));
        const auto settingsBytes = tools::settingsImageBytes(testSettings());
        std::ofstream(settings_, std::ios::binary)
            .write(reinterpret_cast<const char*>(settingsBytes.data()),
                   static_cast<std::streamsize>(settingsBytes.size()));
    }
    void TearDown() override { std::filesystem::remove_all(base_); }

    // Runs the command to its end and collects what it wrote. Standard input comes from a file,
    // empty by default, so a run that reads it meets the end at once and does not wait for a
    // terminal. The next call overwrites the three stream files, which is why their contents are
    // copied into the result.
    SimRun sim(const std::vector<std::string>& args, const std::string& input = "") {
        // An assignment in front of a command holds for that command alone, so the test process
        // keeps its own TMPDIR.
        std::string command = "TMPDIR=" + quote(temp_.string()) + " " + quote(TAPVANE_EXECUTABLE) + " sim";
        for (const auto& a : args)
            command += " " + quote(a);
        std::ofstream(base_ / "in") << input;
        command += " < " + quote((base_ / "in").string()) + " > " + quote((base_ / "out").string()) + " 2> " +
                   quote((base_ / "err").string());
        SimRun run;
        const int raw = std::system(command.c_str());
        // std::system gives a wait status and not the exit code: on Linux an exit with 2 comes
        // back as 0x200, from which WEXITSTATUS takes the 2.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = slurp(base_ / "out");
        run.err = slurp(base_ / "err");
        // Checked after each run made here, failed ones included, so a leftover is reported with
        // the command that caused it. It does not stop the test.
        EXPECT_TRUE(std::filesystem::is_empty(temp_)) << "the run left its device root behind: " << command;
        return run;
    }
    // For runs that must succeed. The status is checked first so that the error text is reported
    // even when the output is no JSON, in which case parse throws and the test fails there.
    nlohmann::ordered_json json(const SimRun& run) {
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::ordered_json::parse(run.out);
    }
    // Puts both file options in front of the given arguments, which moves the argument positions
    // up by four. The tests that check a position in an error therefore call sim directly.
    std::vector<std::string> withFiles(std::vector<std::string> rest) {
        std::vector<std::string> args{"--layout", layout_.string(), "--settings", settings_.string()};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }

    // The other three lie inside base_, as do the stream files and the device roots that tests
    // name, so removing base_ clears them together. Nothing else may be put in temp_, as sim
    // expects it to be empty after a run.
    std::filesystem::path base_, temp_, layout_, settings_;
};

TEST_F(SimCommandTest, ErrorsAreOneLineWithStatus2AndRunNothing) {
    const std::string device = (base_ / "device").string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<Case> cases{
        {{"--device", device, "d:E", "u:Nope"},
         "tapvane sim: unknown key name 'Nope' in token 'u:Nope' at argument 4\n"},
        {{"--device", device, "--layout", (base_ / "missing.lay").string()},
         "tapvane sim: cannot read layout file '" + (base_ / "missing.lay").string() +
             "': No such file or directory\n"},
        {{"--device", device, "--app", "\\Windows\\nothing.exe"},
         "tapvane sim: no program '\\Windows\\nothing.exe' on the device\n"},
        {{"--device", device, "--script", "-"},
         "tapvane sim: expected d:KEY, u:KEY or t:MS in token 'q' at standard input:2:5\n"},
        {{"--device", device, "--bogus"}, "tapvane sim: unknown option '--bogus' (argument 3)\n"},
        {{"--device", device, "--home", "--app", "\\Windows\\notes.exe"},
         "tapvane sim: --home and --app exclude each other: --home starts no program\n"},
        {{"--device", device, "--from", base_.string()},
         "tapvane sim: '" + base_.string() + "' is no device root (it has no registry.json)\n"},
    };
    for (const auto& c : cases) {
        const SimRun run = sim(c.args, "d:A\nu:A q\n");
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(device)) << "no device was booted for: " << c.line;
    }
}

TEST_F(SimCommandTest, HelpDescribesTheInterface) {
    const SimRun run = sim({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: tapvane sim [--device DIR | --from DIR]", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

// The second press of E comes 50 ms after the first, and the service turns the e into E; the JSON
// test below shows the backspace and the E it posts. H is pressed once and stays h, hence "Eh".
TEST_F(SimCommandTest, PrintsTheTextOfNotes) {
    const SimRun run = sim(withFiles({"d:E", "u:E", "t:50", "d:E", "u:E", "d:H", "u:H"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Eh\n");
}

// The same two presses of E as in the test above, with the layout but no settings file: both reach
// Notes and give "ee" where the settings would make it "E".
TEST_F(SimCommandTest, WithoutSettingsEveryKeyPasses) {
    const SimRun run = sim({"--layout", layout_.string(), "d:E", "u:E", "t:50", "d:E", "u:E"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ee\n");
}

// The script holds H and the arguments I, so the wrong order would print "ih". The word after #
// must be skipped, or it would be reported as a bad token.
TEST_F(SimCommandTest, ScriptFromStandardInputPlaysBeforeTheArguments) {
    const SimRun run = sim(withFiles({"--script", "-", "d:I", "u:I"}), "d:H u:H # say\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "hi\n");
}

TEST_F(SimCommandTest, JsonHoldsTextSelectionClipboardFocusAndTrace) {
    const SimRun run = sim(withFiles({"--json", "d:E", "u:E", "t:50", "d:E", "u:E"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto out = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(keysOf(out), (std::vector<std::string>{"text", "selection", "clipboard", "focus", "trace"}));
    EXPECT_EQ(out["text"], "E");
    EXPECT_EQ(out["selection"], nlohmann::ordered_json::array({1, 1}));
    EXPECT_TRUE(out["clipboard"].is_null());
    EXPECT_EQ(out["focus"], "EDIT");
    const std::vector<std::string> trace = out["trace"];
    // The characters the service posts while it decides on the second press come before its decision;
    // the hold timer of each press is set as it is armed and killed at its release.
    // Notes' start, a second before the script, opens the trace.
    const std::vector<std::string> expected{"@-1000 start \"\\Windows\\notes.exe\"",
                                            "@0 timer set 0x10045 200ms", "@0 hook d:0x45 pass",
                                            "@0 timer kill 0x10045",      "@0 hook u:0x45 pass",
                                            "@50 char 0x0008",            "@50 char 0x0045",
                                            "@50 hook d:0x45 swallow",    "@50 hook u:0x45 swallow"};
    EXPECT_EQ(trace, expected);
}

TEST_F(SimCommandTest, AGivenDeviceRootIsKept) {
    const std::string device = (base_ / "device").string();
    const SimRun run = sim(withFiles({"--device", device, "d:H", "u:H"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "h\n");
    // The settings file gets the fixed name TapvaneLite.dat on the device whatever it is called on
    // the host, while the layout keeps its host name, Test.lay.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(device) / "Program Files" / "Tapvane Lite" /
                                        "TapvaneLite.dat"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(device) / "My Documents" / "Tapvane Lite" /
                                        "Test.lay"));
}

TEST_F(SimCommandTest, AFreshRootHoldsTheProgramsButNoUserFilesAndAnOldRootIsUsedAsItIs) {
    const std::filesystem::path device = base_ / "device";
    const auto first = json(sim({"--json", "--device", device.string(), "d:H", "u:H"}));
    EXPECT_EQ(first["trace"], nlohmann::ordered_json::parse(
                                  R"(["@-1000 start \"\\Windows\\notes.exe\"", "@0 hook d:0x48 pass", "@0 hook u:0x48 pass"])"));
    for (const char* file : {"Windows/home.exe", "Windows/notes.exe", "Windows/Start Menu/Programs/Notes.lnk",
                             "Windows/StartUp/TPVNLS.lnk", "Program Files/Tapvane Lite/TPVLServ.exe"})
        EXPECT_TRUE(std::filesystem::exists(device / file)) << file;
    EXPECT_FALSE(std::filesystem::exists(device / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat"));
    EXPECT_TRUE(std::filesystem::is_empty(device / "My Documents" / "Tapvane Lite"));

    // Without its StartUp shortcut the root's next boot starts no service, and the sim puts none back.
    std::filesystem::remove(device / "Windows" / "StartUp" / "TPVNLS.lnk");
    const auto second = json(sim({"--json", "--device", device.string(), "d:H", "u:H"}));
    EXPECT_EQ(second["text"], "h");
    EXPECT_EQ(second["trace"], nlohmann::ordered_json::parse(R"(["@-1000 start \"\\Windows\\notes.exe\""])"));
    EXPECT_FALSE(std::filesystem::exists(device / "Windows" / "StartUp" / "TPVNLS.lnk"));
}

TEST_F(SimCommandTest, FromBootsACopyOfASavedRootAndLeavesItAsItIs) {
    const std::filesystem::path saved = base_ / "saved";
    ASSERT_EQ(sim(withFiles({"--device", saved.string()})).status, 0);
    const auto settingsFile = saved / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat";
    const std::string settings = slurp(settingsFile), registry = slurp(saved / "registry.json");

    // The saved root's layout and settings play (E double-clicked gives its capital) ...
    EXPECT_EQ(sim({"--from", saved.string(), "d:E", "u:E", "t:50", "d:E", "u:E"}).out, "E\n");
    // ... and what a run changes (the left softkey of Tapvane Lite stores the service as off) stays in the
    // copy, so that the next run boots the same device.
    for (int run = 0; run < 2; ++run) {
        const auto out = json(sim({"--json", "--from", saved.string(), "--app",
                                   "\\Program Files\\Tapvane Lite\\TapvaneLite.exe", "d:Softkey1", "u:Softkey1"}));
        EXPECT_EQ(out["trace"].back(), "@0 hook u:0x70 pass");
        EXPECT_EQ(out["trace"][1], "@-1000 cmd 38 72") << "the saved layout is sent at the first start";
    }
    EXPECT_EQ(slurp(settingsFile), settings);
    EXPECT_EQ(slurp(saved / "registry.json"), registry);
}

TEST_F(SimCommandTest, ARootWhoseFilesCannotBeLaidOutIsLeftEmpty) {
    // A layout whose host name is no text the device can hold: the run stops before booting, and the new
    // root is not taken next time for an earlier run's.
    const std::filesystem::path layout = base_ / "\xFF.lay";
    // The byte 0xFF never occurs in UTF-8, but the file system accepts it in a name. The contents
    // are those of the good layout, so only the name can be refused.
    std::filesystem::copy_file(layout_, layout);
    const std::filesystem::path device = base_ / "device";
    const SimRun run = sim({"--device", device.string(), "--layout", layout.string(), "d:A"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tapvane sim: layout file '" + layout.string() + "' has no usable name\n");
    // is_empty throws for a path that does not exist, so this also requires that the folder itself
    // is there.
    EXPECT_TRUE(std::filesystem::is_empty(device));
}

TEST_F(SimCommandTest, FilesThatCannotBeReadAreOneLineNamingTheFile) {
    // A folder, a file that fails part way (the first page of the process's memory is never mapped) and
    // a file that is not there, for each file the sim reads.
    struct Bad {
        std::string path;
        // The sim words the folder case itself; the other two are the system's own texts for a
        // failed read and a missing file.
        std::string fault;
    };
    const std::vector<Bad> files{{base_.string(), "is a folder, not a file"},
                                 {"/proc/self/mem", "Input/output error"},
                                 {(base_ / "missing").string(), "No such file or directory"}};
    struct Option {
        std::string name;
        // The words the message uses for the file, which differ from the option's name.
        std::string what;
    };
    const std::vector<Option> options{
        {"--layout", "layout file"}, {"--settings", "settings file"}, {"--script", "script"}};
    for (const auto& option : options) {
        for (const auto& file : files) {
            // The keys are good and would print text if they were played, so the empty output
            // shows that the run stopped at the file.
            const SimRun run = sim({option.name, file.path, "d:A", "u:A"});
            EXPECT_EQ(run.status, 2) << option.name << " " << file.path;
            EXPECT_EQ(run.err, "tapvane sim: cannot read " + option.what + " '" + file.path +
                                   "': " + file.fault + "\n");
            EXPECT_EQ(run.out, "");
        }
    }
}

// Spawns the program directly and not through sim, because the test needs its process id while it
// runs, and the signal has to reach the program and not a shell around it.
TEST_F(SimCommandTest, ASignalEndingTheRunLeavesNoDeviceRootBehind) {
    // A script long enough to be still running when the signal comes.
    std::string keys;
    for (int i = 0; i < 100000; ++i)
        keys += "d:A u:A\n";
    const auto script = base_ / "long.keys";
    std::ofstream(script) << keys;
    const std::string tmpdir = "TMPDIR=" + temp_.string();
    for (const int signal : {SIGTERM, SIGINT}) {
        // argv only points into these strings, so they must stay alive and unchanged until
        // posix_spawn has returned.
        std::vector<std::string> args{TAPVANE_EXECUTABLE, "sim", "--script", script.string()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn takes pointers to non-const characters but does not write through them, so
        // the cast is harmless here.
        std::vector<char*> env{const_cast<char*>(tmpdir.c_str())};
        // The inherited TMPDIR is left out. With two entries of the same name it would depend on
        // the lookup which one counts, and the root might be made outside temp_.
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env.push_back(*e);
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only standard output is dropped; standard error still goes to the test's own, where a
        // failed start can be read.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // The first argument is used as a path, with no search in PATH. A failure is returned as
        // an error number and not as -1, hence the comparison with 0.
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);

        // The signal comes once the device has booted on its temporary root.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool booted = false;
        while (!booted && std::chrono::steady_clock::now() < deadline) {
            // The name of the temporary root is not known here, so each entry of temp_ is looked
            // into until the registry file appears in one.
            for (const auto& entry : std::filesystem::directory_iterator(temp_))
                booted = booted || std::filesystem::exists(entry.path() / "device" / "registry.json");
            if (!booted) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Not an ASSERT: leaving the test here would skip the signal and the wait, and the process
        // would go on running.
        EXPECT_TRUE(booted) << "the run never booted its device";
        kill(pid, signal);
        int status = 0;
        // Waits for the end before temp_ is looked at, since the process may still be removing its
        // root when kill returns.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The process must die of the signal itself. An exit with some status after cleaning up
        // would not do, as its caller could not tell that it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_TRUE(std::filesystem::is_empty(temp_)) << "signal " << signal;
    }
}

TEST_F(SimCommandTest, HomeBeginsAtTheHomeScreenAndTheTraceFollowsWhatItStarts) {
    // The home screen lists the Start Menu with Notes first; Action starts Notes, Done ends it.
    const auto out = json(sim({"--screen", "--home", "d:Enter", "u:Enter", "d:H", "u:H",
                               "d:Softkey1", "u:Softkey1"}));
    EXPECT_EQ(out["text"], "");
    const std::vector<std::string> trace = out["trace"];
    // Only the service's own hook is traced, not the home screen's.
    const std::vector<std::string> expected{"@0 hook d:0xD pass",
                                            "@0 start \"\\Windows\\notes.exe\"",
                                            "@0 hook u:0xD pass",
                                            "@0 hook d:0x48 pass",
                                            "@0 hook u:0x48 pass",
                                            "@0 hook d:0x70 pass",
                                            "@0 exit \"\\Windows\\notes.exe\" 0",
                                            "@0 hook u:0x70 pass"};
    EXPECT_EQ(trace, expected);
    ASSERT_EQ(out["screen"]["windows"].size(), 1u);
    EXPECT_EQ(out["screen"]["windows"][0]["class"], "HomeScreen");
    EXPECT_EQ(out["focus"], "HomeScreen");

    const auto typed =
        json(sim({"--json", "--home", "d:Enter", "u:Enter", "d:H", "u:H"}));
    EXPECT_EQ(typed["text"], "h");
    EXPECT_EQ(typed["focus"], "EDIT");
}

TEST_F(SimCommandTest, TheHomeScreenIsBehindWhatTheSimStarts) {
    // Home goes to the home screen, whose Action starts Notes again: the Notes of before comes forward
    // with its text, and the next key types on.
    const SimRun run = sim({"d:A", "u:A", "d:B", "u:B", "d:Home", "u:Home", "t:100", "d:Enter", "u:Enter", "t:100",
                            "d:C", "u:C"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "abc\n");
}

TEST_F(SimCommandTest, ASecondStartOfTheConfigurationProgramBringsTheFirstForward) {
    const std::string config = "\\Program Files\\Tapvane Lite\\TapvaneLite.exe";
    // End goes to the home screen too; Down selects Tapvane Lite, Action starts it a second time.
    const auto out = json(sim({"--screen", "--app", config, "d:Down", "u:Down", "d:End", "u:End", "t:100", "d:Down",
                               "u:Down", "d:Enter", "u:Enter", "t:1000"}));
    const std::vector<std::string> trace = out["trace"];
    const std::vector<std::string> secondStart{"@100 hook d:0xD pass", "@100 start \"" + config + "\"",
                                               "@100 exit \"" + config + "\" 0", "@100 hook u:0xD pass"};
    ASSERT_GE(trace.size(), secondStart.size());
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()), secondStart)
        << "the second start ends at once";
    const auto& windows = out["screen"]["windows"];
    ASSERT_EQ(windows.size(), 2u) << windows.dump();
    EXPECT_EQ(windows[0]["text"], "Tapvane Lite") << "the first sheet is in front again";
    EXPECT_EQ(windows[1]["class"], "HomeScreen");

    // The focus is where the first start left it.
    const auto before = json(sim({"--screen", "--app", config, "d:Down", "u:Down"}));
    EXPECT_EQ(out["focus"], before["focus"]);
    EXPECT_EQ(out["screen"]["windows"][0]["children"], before["screen"]["windows"][0]["children"]);
}

TEST_F(SimCommandTest, AppGivesTheConfigurationProgramAFirstStart) {
    // No settings file yet: the program writes one with the defaults and, as it starts, sends the
    // exception list and the record; then the left softkey deactivates the service with the record sent
    // again.
    const std::filesystem::path device = base_ / "device";
    const auto out =
        json(sim({"--screen", "--device", device.string(), "--app",
                  "\\Program Files\\Tapvane Lite\\TapvaneLite.exe", "d:Softkey1", "u:Softkey1"}));
    EXPECT_EQ(out["trace"], nlohmann::ordered_json::parse(
                                R"(["@-1000 start \"\\Program Files\\Tapvane Lite\\TapvaneLite.exe\"",
                                    "@-1000 cmd 40 0", "@-1000 cmd 39 48",
                                    "@0 hook d:0x70 pass", "@0 cmd 39 48", "@0 hook u:0x70 pass"])"));
    const auto& screen = out["screen"];
    ASSERT_FALSE(screen["windows"].empty());
    EXPECT_EQ(screen["windows"][0]["text"], "Tapvane Lite");
    EXPECT_EQ(screen["softkeys"], nlohmann::ordered_json::parse(R"(["Activate", "Menu"])"));
    EXPECT_EQ(std::filesystem::file_size(device / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat"), 50u);
}

TEST_F(SimCommandTest, ScreenShowsNotesWithItsMenuOpen) {
    const auto out = json(sim({"--screen", "d:H", "u:H", "d:Softkey2", "u:Softkey2", "d:Down", "u:Down"}));
    EXPECT_EQ(keysOf(out),
              (std::vector<std::string>{"text", "selection", "clipboard", "focus", "trace", "screen"}));
    const auto& screen = out["screen"];
    EXPECT_EQ(keysOf(screen), (std::vector<std::string>{"windows", "menus", "softkeys"}));

    // The popup menu in front of Notes in front of the home screen, all on screen, front to back.
    const auto& windows = screen["windows"];
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[2]["class"], "HomeScreen");
    const auto& menu = windows[0];
    EXPECT_EQ(menu["class"], "MNU");
    EXPECT_EQ(menu["focused"], true);
    const auto& notes = windows[1];
    EXPECT_EQ(keysOf(notes), (std::vector<std::string>{"class", "text", "id", "rect", "visible", "enabled",
                                                       "focused", "state", "children"}));
    EXPECT_EQ(notes["class"], "NotesMain");
    EXPECT_EQ(notes["text"], "Notes");
    EXPECT_EQ(notes["rect"], nlohmann::ordered_json::parse("[0, 22, 240, 294]"));
    EXPECT_EQ(notes["visible"], true);
    ASSERT_EQ(notes["children"].size(), 2u);
    const auto& edit = notes["children"][0];
    EXPECT_EQ(edit["class"], "EDIT");
    EXPECT_EQ(edit["id"], 100);
    EXPECT_EQ(edit["text"], "h");
    EXPECT_EQ(edit["focused"], false);
    EXPECT_EQ(edit["state"]["text"], "h");
    EXPECT_EQ(edit["state"]["selStart"], 1);
    EXPECT_EQ(notes["children"][1]["class"], "MenuBar");

    // The menu as it is open: its window's rectangle and its one item, highlighted.
    ASSERT_EQ(screen["menus"].size(), 1u);
    EXPECT_EQ(screen["menus"][0]["rect"], menu["rect"]);
    EXPECT_EQ(screen["menus"][0]["items"], nlohmann::ordered_json::parse(R"([{"text": "Clear", "id": 50002,
        "checked": false, "grayed": false, "highlighted": true, "submenu": false}])"));
    EXPECT_EQ(screen["softkeys"], nlohmann::ordered_json::parse(R"(["Done", "Menu"])"));

    // Closed again, no menu is listed and the edit has the focus back.
    const auto closed = json(sim({"--screen", "d:Softkey2", "u:Softkey2", "d:Back", "u:Back"}));
    EXPECT_EQ(closed["screen"]["menus"], nlohmann::ordered_json::array());
    EXPECT_EQ(closed["screen"]["windows"][0]["children"][0]["focused"], true);
}

} // namespace
} // namespace tapvane::sim::testing
