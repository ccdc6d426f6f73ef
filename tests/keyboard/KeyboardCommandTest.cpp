// `tapvane keyboard` as a user runs it, where no input device is needed: --help, --check, bad options.
#include "tests/keyboard/KeyboardRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tapvane::linuxkbd::testing {
namespace fs = std::filesystem;
namespace {

struct CommandRun {
    int status;
    std::string output; // standard output and standard error
};

CommandRun tapvane(const std::string& arguments) {
    const std::string command = std::string(TAPVANE_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    CommandRun run{-1, ""};
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class KeyboardCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = temporaryFolder("tapvane-keyboard-cli");
        writeBytes(base_ / "Test.lay", tools::layoutImageBytes(keyboardLayout()));
        writeBytes(base_ / "Test.dat", tools::settingsImageBytes(keyboardSettings()));
    }
    void TearDown() override { fs::remove_all(base_); }
    std::string files() const {
        return "--layout " + (base_ / "Test.lay").string() + " --settings " + (base_ / "Test.dat").string();
    }
    fs::path base_;
};

TEST_F(KeyboardCommandTest, CheckListsWhatTheKeymapCannotType) {
    const CommandRun us = tapvane("keyboard --check " + files());
    EXPECT_EQ(us.status, 1) << us.output;
    EXPECT_NE(us.output.find("the keymap us cannot type these of " + (base_ / "Test.lay").string() +
                             " (they go through Control+Shift+U and their hex code):"),
              std::string::npos)
        << us.output;
    EXPECT_NE(us.output.find("  U+00E9 'é': cycle of normal E, option code of normal Q\n"), std::string::npos)
        << us.output;

    const CommandRun se = tapvane("keyboard --check --keymap se " + files());
    EXPECT_EQ(se.status, 0) << se.output;
    EXPECT_NE(se.output.find("the keymap se types every character of"), std::string::npos) << se.output;
}

TEST_F(KeyboardCommandTest, ErrorsNameWhatIsWrong) {
    struct Case {
        std::string arguments;
        std::string line;
    };
    const Case cases[] = {
        {"keyboard --keymap dvorak", "tapvane keyboard: unknown keymap 'dvorak' (known: us se no dk)"},
        {"keyboard --unicode-entry compose", "tapvane keyboard: unknown Unicode entry method 'compose'"},
        {"keyboard --input", "tapvane keyboard: --input needs a value"},
        {"keyboard --check --layout " + (base_ / "none.lay").string() + " --settings " +
             (base_ / "Test.dat").string(),
         "tapvane keyboard: layout " + (base_ / "none.lay").string() + ": No such file or directory"},
        {"keyboard --device-root " + (base_ / "missing").string(),
         "tapvane keyboard: device root " + (base_ / "missing").string() + " is not a folder"},
    };
    for (const auto& c : cases) {
        const CommandRun run = tapvane(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output.rfind(c.line, 0), 0u) << c.arguments << "\n" << run.output;
    }
}

TEST_F(KeyboardCommandTest, HelpDescribesTheCommand) {
    const CommandRun run = tapvane("keyboard --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.rfind("usage: tapvane keyboard [--input /dev/input/eventN ...]", 0), 0u) << run.output;
    const CommandRun all = tapvane("--help");
    EXPECT_NE(all.output.find("  keyboard\t"), std::string::npos) << all.output;
}

} // namespace
} // namespace tapvane::linuxkbd::testing
