// The layout and settings files: read between keys, a damaged file keeping the one in force, a key held
// across a change, and the files of an emulator's device root found on the host.
#include "linux/ConfigFiles.h"
#include "linux/DeviceRootFiles.h"
#include "tests/keyboard/KeyboardRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace tapvane::linuxkbd::testing {
namespace fs = std::filesystem;
namespace {

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // A new file each time, as editors and the configuration program replace files.
    const fs::path temporary = path.string() + ".new";
    writeBytes(temporary, bytes);
    fs::rename(temporary, path);
}

class KeyboardFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = temporaryFolder("tapvane-keyboard");
        writeFile(layoutPath(), tools::layoutImageBytes(keyboardLayout()));
        writeFile(settingsPath(), tools::settingsImageBytes(keyboardSettings()));
        files_ = std::make_unique<ConfigFiles>(ConfigPaths{base_, layoutPath(), settingsPath()},
                                               [this](const std::string& line) { lines_.push_back(line); });
        ASSERT_TRUE(files_->start(run_.core().layout(), run_.core().record()));
        run_.core().setConfigSource(files_.get());
        lines_.clear();
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path layoutPath() const { return base_ / "Test.lay"; }
    fs::path settingsPath() const { return base_ / "TapvaneLite.dat"; }

    fs::path base_;
    KeyboardRun run_;
    std::unique_ptr<ConfigFiles> files_;
    std::vector<std::string> lines_;
};

TEST_F(KeyboardFilesTest, ChangedLayoutTakesEffectAtTheNextKey) {
    run_.play("d:F u:F t:300");
    tools::LayoutImage changed = keyboardLayout();
    changed.fakeCode['F'] = 'H';
    writeFile(layoutPath(), tools::layoutImageBytes(changed));
    run_.play("d:F u:F t:300");
    EXPECT_EQ(run_.text(), u"gh");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "layout " + layoutPath().string() + " in force");
}

TEST_F(KeyboardFilesTest, ChangedSettingsTakeEffectAtTheNextKey) {
    tools::SettingsImage off = keyboardSettings();
    off.record.enabled = 0;
    writeFile(settingsPath(), tools::settingsImageBytes(off));
    run_.play("d:F u:F t:300");
    EXPECT_EQ(run_.text(), u"f");
}

TEST_F(KeyboardFilesTest, KeyHeldAcrossAChangeKeepsItsPressAndTheChangeWaits) {
    run_.play("d:F t:10");
    tools::LayoutImage changed = keyboardLayout();
    changed.fakeFlag['F'] = 0;
    changed.keyType[0]['F'] = 0;
    writeFile(layoutPath(), tools::layoutImageBytes(changed));
    run_.core().refreshBetweenKeys(); // a key is held: nothing is read yet
    EXPECT_TRUE(lines_.empty());
    run_.play("u:F t:300 d:F u:F t:300");
    EXPECT_EQ(run_.text(), u"gf");
    EXPECT_TRUE(run_.core().output().heldKeys().empty()) << run_.events();
}

TEST_F(KeyboardFilesTest, DamagedFileKeepsTheOneInForceAndSaysSoOnce) {
    auto bytes = tools::layoutImageBytes(keyboardLayout());
    bytes.resize(bytes.size() - 3);
    writeFile(layoutPath(), bytes);
    run_.play("d:F u:F t:300 d:A u:A t:300");
    EXPECT_EQ(run_.text(), u"ga");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].rfind("layout " + layoutPath().string() + ": offset ", 0), 0u) << lines_[0];
    EXPECT_NE(lines_[0].find("; the layout in force stays"), std::string::npos) << lines_[0];

    writeFile(settingsPath(), {1, 2, 3});
    run_.play("d:A u:A t:50 d:A u:A t:300");
    EXPECT_EQ(run_.text(), u"gaA");
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_NE(lines_[1].find("settings " + settingsPath().string() + ": offset 0: file ends inside the 48-byte record"),
              std::string::npos)
        << lines_[1];
}

TEST_F(KeyboardFilesTest, FileNamedDirectlyThatDoesNotReadRefusesTheStart) {
    ServiceKeyLayout layout;
    SettingsRecord record;
    ConfigFiles missing(ConfigPaths{base_, base_ / "none.lay", settingsPath()},
                        [this](const std::string& line) { lines_.push_back(line); });
    EXPECT_FALSE(missing.start(layout, record));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "layout " + (base_ / "none.lay").string() + ": No such file or directory; nothing is grabbed");
}

TEST(DeviceRootFilesTest, FindsTheCurrentLayoutAndTheSettingsOfAnEmulatorsRoot) {
    const std::string pattern = temporaryFolder("tapvane-root").string();
    const fs::path root = fs::path(pattern) / "root";
    const fs::path tapvane = TAPVANE_EXECUTABLE;
    fs::create_directories(root);
    // A device root as the emulator leaves it: Notes.lay current, a settings file.
    writeFile(fs::path(pattern) / "Notes.lay", tools::layoutImageBytes(keyboardLayout()));
    writeFile(fs::path(pattern) / "TapvaneLite.dat", tools::settingsImageBytes(keyboardSettings()));
    const std::string command = tapvane.string() + " sim --device " + root.string() + " --layout " + pattern +
                                "/Notes.lay --settings " + pattern + "/TapvaneLite.dat t:10 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const RootFile layout = currentLayoutFile(root);
    ASSERT_TRUE(layout.path) << layout.fault;
    EXPECT_EQ(*layout.path, root / "My Documents" / "Tapvane Lite" / "Notes.lay");
    const RootFile settings = settingsFile(root);
    ASSERT_TRUE(settings.path) << settings.fault;
    EXPECT_EQ(*settings.path, root / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat");

    KeyboardRun run;
    ConfigFiles files(ConfigPaths{root, std::nullopt, std::nullopt}, [](const std::string&) {});
    ASSERT_TRUE(files.start(run.core().layout(), run.core().record()));
    run.core().setConfigSource(&files);
    run.play("d:A u:A t:50 d:A u:A t:300");
    EXPECT_EQ(run.text(), u"A");

    // Another layout made current on the device (as Keymap Files does) is in force from the next key.
    tools::LayoutImage other = keyboardLayout();
    other.fakeCode['F'] = 'H';
    writeFile(fs::path(pattern) / "Other.lay", tools::layoutImageBytes(other));
    const std::string again = tapvane.string() + " sim --device " + root.string() + " --layout " + pattern +
                              "/Other.lay t:10 > /dev/null";
    ASSERT_EQ(std::system(again.c_str()), 0) << again;
    EXPECT_EQ(*currentLayoutFile(root).path, root / "My Documents" / "Tapvane Lite" / "Other.lay");
    run.play("d:F u:F t:300");
    EXPECT_EQ(run.text(), u"Ah");
    fs::remove_all(pattern);
}

TEST(DeviceRootFilesTest, RootWithoutACurrentLayoutSaysSo) {
    const fs::path pattern = temporaryFolder("tapvane-root");
    const RootFile layout = currentLayoutFile(pattern);
    EXPECT_FALSE(layout.path);
    EXPECT_NE(layout.fault.find("registry.json: No such file or directory"), std::string::npos) << layout.fault;
    fs::remove_all(pattern);
}

} // namespace
} // namespace tapvane::linuxkbd::testing
