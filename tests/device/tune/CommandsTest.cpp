// `tapvane tune` and `tapvane layout check` run as a user runs them: files in, output and exit status out.
#include "device/tools/TextForms.h"
#include "tests/device/tune/TypingModel.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tapvane::tune {
namespace {

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-tunecmd-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(base_); }

    std::string file(const std::string& name, const std::string& bytes) {
        const auto path = base_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string slurp(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Arguments are our own file names and fixed words, quoted for the shell.
    CommandRun run(const std::string& arguments) {
        const std::string command = std::string("'") + TAPVANE_EXECUTABLE + "' " + arguments + " >'" +
                                    (base_ / "out").string() + "' 2>'" + (base_ / "err").string() + "'";
        const int raw = std::system(command.c_str());
        return CommandRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(base_ / "out"), slurp(base_ / "err")};
    }

    std::filesystem::path base_;
};

// The typist of the tune tests, through the command: the recommendation lies below the double letters'
// intervals and makes fewer false capitals than the 160 ms default.
TEST_F(CommandsTest, TuneRecommendsAShorterDoubleClickTimeForATypistAt150ms) {
    const auto typed = testing::typeText(testing::practiceText(300), testing::TypistModel{});
    const std::string log = file("typing.txt", typed.script);
    const CommandRun r = run("tune --log '" + log + "' --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["current"]["doubleClickTimeout"], 160);
    EXPECT_LT(json["recommended"]["doubleClickTimeout"].get<int>(), 150);
    EXPECT_LT(json["recommended"]["falseDoubleClicks"].get<int>(),
              json["current"]["falseDoubleClicks"].get<int>());
    EXPECT_EQ(json["grid"].size(), 100u);

    const CommandRun table = run("tune --log '" + log + "'");
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("current:     doubleClickTimeout 160 ms, holdTimeout 200 ms"),
              std::string::npos);
    EXPECT_NE(table.out.find("recommended: doubleClickTimeout "), std::string::npos);
}

TEST_F(CommandsTest, TuneErrorsNameTheFileAndToken) {
    struct Row {
        std::string arguments;
        std::string message;
    };
    const std::string bad = file("bad.txt", "d:E u:E\nd:Q x:5\n");
    const std::string keyless = file("keyless.txt", "t:100 # nothing pressed\n");
    const std::string log = file("log.txt", "d:E u:E t:100");
    const std::string notLayout = file("not.lay", "hello");
    const Row rows[] = {
        {"tune", "--log FILE is missing"},
        {"tune --log '" + bad + "'", "token 'x:5' at " + bad + ":2:5"},
        {"tune --log '" + keyless + "'", "holds no key-down"},
        {"tune --log '" + log + "' --layout '" + notLayout + "'", "is not a layout file"},
        {"tune --log '" + log + "' --layout '" + (base_ / "missing.lay").string() + "'",
         "missing.lay: cannot read"},
        {"tune --log '" + log + "' --grid 5", "unknown argument '--grid'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        const CommandRun r = run(row.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CommandsTest, LayoutCheckExitsByTheWorstFinding) {
    const auto layout = [&](const std::string& name, const std::string& text) {
        const auto bytes = tools::layoutImageBytes(tools::parseLayoutText(text));
        return file(name, std::string(bytes.begin(), bytes.end()));
    };
    const std::string clean = layout("clean.lay", "key normal 0x45 type=char shift=char:'E'\n");
    const std::string info = layout("info.lay", "version 2\nkey normal 0x45 type=char shift=char:'E'\n");
    const std::string loop = layout("loop.lay", "fake 0x46 flag=1 code=0x47\nfake 0x47 flag=1 code=0x46\n"
                                                "key normal 0x46 type=vkey\nkey normal 0x47 type=vkey\n");
    const std::string broken = file("broken.lay", "TPVN Lite Keys Layout");

    EXPECT_EQ(run("layout check --strict '" + clean + "'").status, 0);
    EXPECT_EQ(run("layout check --strict '" + info + "'").status, 0);
    EXPECT_EQ(run("layout check '" + loop + "'").status, 0);
    const CommandRun strict = run("layout check --strict '" + loop + "'");
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out,
              loop + ": warning: key 0x46, fakeCode: the fakes form a loop: 0x46 -> 0x47 -> 0x46; the "
                     "service stops the chain where it comes back and passes that key as it is\n");
    const CommandRun error = run("layout check --json '" + broken + "'");
    EXPECT_EQ(error.status, 2);
    const auto json = nlohmann::json::parse(error.out);
    EXPECT_EQ(json["errors"], 1);
    EXPECT_EQ(json["findings"][0]["field"], "magic");
    EXPECT_EQ(run("layout check").status, 2);
    EXPECT_EQ(run("layout check '" + (base_ / "missing.lay").string() + "'").status, 2);
}

} // namespace
} // namespace tapvane::tune
