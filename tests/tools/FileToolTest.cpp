#include "device/tools/FileTool.h"
#include "device/tools/FileImage.h"
#include "device/tools/TextForms.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tapvane::tools {
namespace {

namespace fs = std::filesystem;

class FileTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tapvane-tool-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    void put(const char* name, const std::string& content) const {
        // Binary mode keeps "\n" as one byte. The temporary stream closes at the end of the
        // statement, so the content is on disk before the tool opens the file.
        std::ofstream(dir_ / name, std::ios::binary) << content;
    }
    std::string get(const char* name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int run(std::vector<std::string> args) { return run(std::move(args), out_); }
    int run(std::vector<std::string> args, std::ostream& out) {
        // Both buffers are emptied before the command, so a test that needs an earlier output must
        // take it before it calls run() again.
        out_.str("");
        err_.str("");
        // The views point into the strings of args, which is a by-value parameter and therefore
        // outlives the call to runFileTool().
        std::vector<std::string_view> views(args.begin(), args.end());
        // The two functions are the format's only link to the tool: the first turns file bytes
        // into text for dump, the second turns text into file bytes for build.
        const FileToolFormat format{
            "layout",
            ".lay",
            "the syntax\n",
            [](std::span<const std::uint8_t> bytes) { return layoutText(parseLayoutImage(bytes)); },
            [](std::string_view text) { return layoutImageBytes(parseLayoutText(text)); },
        };
        return runFileTool(format, views, out, err_);
    }

    fs::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(FileTool, BuildThenDumpThenBuildWritesTheSameFile) {
    put("keys.txt", "key normal 0x45 type=char string=\"eE1\"\n");
    ASSERT_EQ(run({"build", path("keys.txt"), path("a.lay")}), 0) << err_.str();
    ASSERT_EQ(run({"dump", path("a.lay")}), 0) << err_.str();
    // The dump is stored now because the next run() clears out_.
    put("again.txt", out_.str());
    ASSERT_EQ(run({"build", path("again.txt"), path("b.lay")}), 0) << err_.str();
    EXPECT_EQ(get("a.lay"), get("b.lay"));
    // 1050 bytes come before the first key entry. The entry itself has 8 bytes for two codes, 5
    // for the empty comment, 5 for the tag and length of the string, and 6 for the three UTF-16
    // units of "eE1".
    EXPECT_EQ(get("a.lay").size(), 1050u + 8 + 5 + 5 + 6);
    EXPECT_TRUE(err_.str().empty());
}

TEST_F(FileTool, BuildErrorNamesFileLineAndColumnAndWritesNothing) {
    put("keys.txt", "# fine\nkey normal 0x45 type=char\nkey normal 0x45 type=vkey\n");
    put("old.lay", "previous contents");
    EXPECT_EQ(run({"build", path("keys.txt"), path("old.lay")}), 2);
    EXPECT_EQ(err_.str(),
              "tapvane: " + path("keys.txt") + ":3:12: key normal 0x45 given twice (first on line 2)\n");
    EXPECT_EQ(get("old.lay"), "previous contents");
    // The two entries are keys.txt and old.lay.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "no temporary file is left";
}

TEST_F(FileTool, DumpThatCannotBeWrittenFailsWithStatus2) {
    // An empty text is a valid layout, so this build succeeds and only the dump can fail.
    put("keys.txt", "");
    ASSERT_EQ(run({"build", path("keys.txt"), path("a.lay")}), 0) << err_.str();
    std::ostream full(nullptr); // every write fails, as on a full disk
    EXPECT_EQ(run({"dump", path("a.lay")}, full), 2);
    // The message blames standard output, since the layout file itself was read without trouble.
    EXPECT_EQ(err_.str(), "tapvane: standard output: cannot write the dump of " + path("a.lay") + "\n");
}

TEST_F(FileTool, HelpGoesToStandardOutputWithStatus0) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(out_.str(),
              "tapvane layout: usage: tapvane layout dump FILE.lay | tapvane layout build TEXT OUT.lay\n"
              "\nthe syntax\n");
    EXPECT_TRUE(err_.str().empty());
}

TEST_F(FileTool, UsageAndUnreadableFilesFailWithOneLineAndStatus2) {
    // This path exists on Linux only, and the two rows that use it expect Linux's error text.
    static constexpr const char* kReadError = "/proc/self/mem";
    put("short.lay", "TPVN");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "tapvane layout: usage: tapvane layout dump FILE.lay | tapvane layout build TEXT OUT.lay\n"},
        {{"dump"},
         "tapvane layout: usage: tapvane layout dump FILE.lay | tapvane layout build TEXT OUT.lay\n"},
        {{"load", "x"},
         "tapvane layout: usage: tapvane layout dump FILE.lay | tapvane layout build TEXT OUT.lay\n"},
        {{"dump", path("missing.lay")},
         "tapvane: " + path("missing.lay") + ": cannot read: No such file or directory\n"},
        {{"dump", dir_.string()}, "tapvane: " + dir_.string() + ": cannot read: is a folder, not a file\n"},
        {{"dump", path("short.lay")},
         "tapvane: " + path("short.lay") + ": offset 0: file ends inside the magic\n"},
        {{"build", path("missing.txt"), path("x.lay")},
         "tapvane: " + path("missing.txt") + ": cannot read: No such file or directory\n"},
        // A file that opens but fails part way: the first page of the process's memory is never mapped.
        {{"dump", kReadError}, "tapvane: " + std::string(kReadError) + ": cannot read: Input/output error\n"},
        {{"build", kReadError, path("x.lay")},
         "tapvane: " + std::string(kReadError) + ": cannot read: Input/output error\n"},
        {{"build", dir_.string(), path("x.lay")},
         "tapvane: " + dir_.string() + ": cannot read: is a folder, not a file\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(err_.str(), c.message);
        // Even the usage message for wrong arguments goes to the error stream; only --help prints
        // it to standard output.
        EXPECT_TRUE(out_.str().empty());
    }
    // Several rows name x.lay as their target, and none of them may have created it.
    EXPECT_FALSE(std::filesystem::exists(path("x.lay")));
    put("keys.txt", "");
    EXPECT_EQ(run({"build", path("keys.txt"), path("no-such-folder/x.lay")}), 2);
    // Only the beginning is compared, by rfind from position 0, because the reason after "cannot
    // write: " is left open.
    EXPECT_EQ(err_.str().rfind("tapvane: " + path("no-such-folder/x.lay") + ": cannot write: ", 0), 0u)
        << err_.str();
}

} // namespace
} // namespace tapvane::tools
