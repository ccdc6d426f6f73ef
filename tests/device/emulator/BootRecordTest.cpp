// The emulator's record of a boot: the root copied without its lock, the newest records kept, and the key
// script that the page's copied command plays, line by line.
#include "device/emulator/BootRecord.h"
#include "device/sim/SimScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace tapvane::emulator {
namespace {
namespace fs = std::filesystem;

class BootRecordTest : public testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("tapvane-boot-record-test-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        root_ = base_ / "device";
        fs::create_directories(root_ / "Windows");
        std::ofstream(root_ / "registry.json") << "{}";
        std::ofstream(root_ / "Windows" / "notes.exe") << "program";
        std::ofstream(root_ / "device.lock");
    }
    void TearDown() override { fs::remove_all(base_); }

    static std::string slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path base_, root_;
};

TEST_F(BootRecordTest, TheRootIsCopiedBesideItselfWithoutItsLockAndTheNewestRecordsAreKept) {
    std::vector<BootRecord> records;
    for (std::size_t i = 0; i < kBootsKept + 2; ++i) {
        std::string error;
        auto record = saveBootRecord(root_, error);
        ASSERT_TRUE(record) << error;
        records.push_back(*record);
    }
    EXPECT_EQ(bootsFolder(root_), base_ / "device.boots");
    EXPECT_EQ(records.back().device.parent_path().parent_path(), base_ / "device.boots");
    EXPECT_EQ(slurp(records.back().device / "Windows" / "notes.exe"), "program");
    EXPECT_EQ(slurp(records.back().device / "registry.json"), "{}");
    EXPECT_FALSE(fs::exists(records.back().device / "device.lock"));
    EXPECT_TRUE(fs::is_empty(records.back().keys));
    // Records of the same second get a count; the two oldest are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(base_ / "device.boots"), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(kBootsKept));
    EXPECT_FALSE(fs::exists(records[0].device));
    EXPECT_FALSE(fs::exists(records[1].device));
    EXPECT_TRUE(fs::exists(records[2].device));
}

// A link in the root takes up its name on the device, which never follows it: the record keeps it a link,
// so that a replay finds the same refusal, and copies nothing from where it points.
TEST_F(BootRecordTest, LinksAreKeptAsLinksAndNotFollowed) {
    fs::create_directories(base_ / "elsewhere");
    std::ofstream(base_ / "elsewhere" / "private.txt") << "not the device's";
    fs::create_symlink(base_ / "elsewhere" / "private.txt", root_ / "Windows" / "settings.dat");
    fs::create_directory_symlink(base_ / "elsewhere", root_ / "Windows" / "folder");
    std::string error;
    const auto record = saveBootRecord(root_, error);
    ASSERT_TRUE(record) << error;
    EXPECT_TRUE(fs::is_symlink(record->device / "Windows" / "settings.dat"));
    EXPECT_TRUE(fs::is_symlink(record->device / "Windows" / "folder"));
    EXPECT_EQ(slurp(record->device / "Windows" / "notes.exe"), "program");
}

TEST_F(BootRecordTest, ARecordThatCannotBeMadeIsOneLineNamingItsFolder) {
    std::ofstream(base_ / "device.boots") << "a file where the folder goes";
    std::string error;
    EXPECT_FALSE(saveBootRecord(root_, error));
    EXPECT_EQ(error.rfind("cannot save the device at boot in " + (base_ / "device.boots").string(), 0), 0u)
        << error;
}

TEST_F(BootRecordTest, TheKeyScriptHasALineAnEventThatTheSimReadsBack) {
    const fs::path file = base_ / "keys";
    KeyScript script(file);
    EXPECT_TRUE(script.add(1500, 0x41, true));
    EXPECT_TRUE(script.add(1500, 0x41, false));
    EXPECT_TRUE(script.add(1620, 0x73, true));
    // A pause longer than one token may let pass takes two.
    EXPECT_TRUE(script.add(1620 + sim::kMaxWaitMs + 5, 0xBE, false));
    EXPECT_EQ(script.events(), 4u);
    EXPECT_EQ(slurp(file), "t:1500 d:A\nu:A\nt:120 d:End\nt:3600000 t:5 u:0xBE\n");

    std::vector<sim::Step> steps;
    sim::ScriptError error;
    ASSERT_TRUE(sim::parseScript(slurp(file), "keys", steps, error)) << error.message;
    EXPECT_EQ(steps.size(), 8u);
}

} // namespace
} // namespace tapvane::emulator
