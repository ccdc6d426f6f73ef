// The interface of `tapvane sim`, run as a user runs it: its output, its JSON and its errors.
#include "tests/device/sim/WholeDevice.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tapvane::sim::testing {
namespace {

struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SimCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-simcmd-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        layout_ = base_ / "Test.lay";
        settings_ = base_ / "Settings.dat";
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

    SimRun sim(const std::vector<std::string>& args, const std::string& input = "") {
        std::string command = quote(TAPVANE_EXECUTABLE) + " sim";
        for (const auto& a : args)
            command += " " + quote(a);
        std::ofstream(base_ / "in") << input;
        command += " < " + quote((base_ / "in").string()) + " > " + quote((base_ / "out").string()) + " 2> " +
                   quote((base_ / "err").string());
        SimRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = slurp(base_ / "out");
        run.err = slurp(base_ / "err");
        return run;
    }
    std::vector<std::string> withFiles(std::vector<std::string> rest) {
        std::vector<std::string> args{"--layout", layout_.string(), "--settings", settings_.string()};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }

    std::filesystem::path base_, layout_, settings_;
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
         "tapvane sim: cannot read layout file '" + (base_ / "missing.lay").string() + "'\n"},
        {{"--device", device, "--script", "-"},
         "tapvane sim: expected d:KEY, u:KEY or t:MS in token 'q' at standard input:2:5\n"},
        {{"--device", device, "--bogus"}, "tapvane sim: unknown option '--bogus' (argument 3)\n"},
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
    EXPECT_EQ(run.out.rfind("usage: tapvane sim [--device DIR]", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(SimCommandTest, PrintsTheTextOfNotes) {
    const SimRun run = sim(withFiles({"d:E", "u:E", "t:50", "d:E", "u:E", "d:H", "u:H"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Eh\n");
}

TEST_F(SimCommandTest, WithoutSettingsEveryKeyPasses) {
    const SimRun run = sim({"--layout", layout_.string(), "d:E", "u:E", "t:50", "d:E", "u:E"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ee\n");
}

TEST_F(SimCommandTest, ScriptFromStandardInputPlaysBeforeTheArguments) {
    const SimRun run = sim(withFiles({"--script", "-", "d:I", "u:I"}), "d:H u:H # say\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "hi\n");
}

TEST_F(SimCommandTest, JsonHoldsTextSelectionClipboardFocusAndTrace) {
    const SimRun run = sim(withFiles({"--json", "d:E", "u:E", "t:50", "d:E", "u:E"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto out = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : out.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"text", "selection", "clipboard", "focus", "trace"}));
    EXPECT_EQ(out["text"], "E");
    EXPECT_EQ(out["selection"], nlohmann::ordered_json::array({1, 1}));
    EXPECT_TRUE(out["clipboard"].is_null());
    EXPECT_EQ(out["focus"], "EDIT");
    const std::vector<std::string> trace = out["trace"];
    // The characters the service posts while it decides on the second press come before its decision;
    // the hold timer of each press is set as it is armed and killed at its release.
    const std::vector<std::string> expected{"@0 timer set 0x10045 200ms", "@0 hook d:0x45 pass",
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
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(device) / "Program Files" / "Tapvane Lite" /
                                        "TapvaneLite.dat"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(device) / "My Documents" / "Tapvane Lite" /
                                        "Test.lay"));
}

} // namespace
} // namespace tapvane::sim::testing
