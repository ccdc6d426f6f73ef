/*
 * Builds device images in a temporary folder on the host and checks them from two sides: as host
 * files, and through the storage and shortcut calls the device programs use. A build or update
 * takes a root folder and a predicate that says whether a given program path is available; both
 * report failure as an optional line of text, so nullopt means success. The device-side checks
 * need the root mounted first, and the mount is global state that the fixture clears after a test.
 * The tests cover a fresh build, an update of a root already in use, and a root that cannot be
 * used at all.
 */
#include "device/image/DeviceImage.h"

#include "shared/LayoutFile.h"
#include "shared/LayoutName.h"
#include "shared/SettingsRecord.h"
#include "shared/Streams.h"
#include "storage/Storage.h"

#include <ce/files.h>
#include <ce/shortcuts.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tapvane::image {
namespace {
namespace fs = std::filesystem;

// The root's name holds the process id, so test processes running side by side do not share a
// folder. Tests within one process do share the name, which is why both SetUp and TearDown remove
// it.
class DeviceImageBuilderTest : public testing::Test {
protected:
    void SetUp() override {
        // The path is only chosen here and not created, because the build is expected to start
        // from a root that does not exist yet.
        root_ = fs::temp_directory_path() / ("tapvane-image-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early with the root still mounted, so the unmount belongs
        // here, ahead of deleting the files. It also runs when a test has already unmounted or
        // never mounted.
        ce::storage::unmount();
        fs::remove_all(root_);
    }
    fs::path root_;
};

// Reads a whole file in binary mode, so no line ending is translated. A file that cannot be opened
// gives an empty vector rather than an error.
std::vector<std::uint8_t> hostBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(DeviceImageBuilderTest, LaysOutFoldersProgramsLayoutsAndDefaultSettings) {
    ASSERT_EQ(checkRootFree(root_), std::nullopt);
    // The predicate refuses the configuration program alone, so its file and its menu shortcut
    // must both be missing below.
    ASSERT_EQ(buildDeviceImage(root_, [](std::u16string_view path) { return path != kConfigPath; }), std::nullopt);

    EXPECT_TRUE(fs::is_directory(root_ / "Windows" / "Start Menu" / "Programs"));
    EXPECT_TRUE(fs::is_directory(root_ / "Windows" / "StartUp"));
    EXPECT_TRUE(fs::is_regular_file(root_ / "Windows" / "notes.exe"));
    EXPECT_TRUE(fs::is_regular_file(root_ / "Program Files" / "Tapvane Lite" / "TPVLServ.exe"));
    EXPECT_FALSE(fs::exists(root_ / "Program Files" / "Tapvane Lite" / "TapvaneLite.exe"));

    // The settings file holds the defaults and an empty exception list.
    const auto settings = hostBytes(root_ / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat");
    // This has to be an ASSERT: the span and the two indexed reads that follow rely on the size.
    ASSERT_EQ(settings.size(), kSettingsRecordSize + 2);
    SettingsRecord defaults;
    applyDefaults(defaults);
    EXPECT_EQ(decode(std::span<const std::uint8_t, kSettingsRecordSize>(settings.data(), kSettingsRecordSize)), defaults);
    EXPECT_EQ(settings[kSettingsRecordSize], 0);
    EXPECT_EQ(settings[kSettingsRecordSize + 1], 0);

    // Every sample layout reads back as it was made.
    ASSERT_EQ(ce::storage::mount(root_), std::nullopt);
    for (const auto& sample : sampleLayouts()) {
        SCOPED_TRACE(std::string(sample.fileName.begin(), sample.fileName.end()));
        InFileStream file(std::u16string(kLayoutFolder) + u"\\" + sample.fileName);
        StreamReader stream(&file);
        KeyLayout read;
        readLayout(read, stream);
        EXPECT_TRUE(read == sample.layout);
    }

    // The service starts at boot, Notes is in the Start Menu, and the first sample is the current layout.
    WCHAR target[260] = {};
    // The target comes back with its surrounding quotes, even for notes.exe, whose path has no
    // space.
    ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\StartUp\\TPVNLS.lnk", target, 260));
    EXPECT_EQ(std::u16string(target), u"\"\\Program Files\\Tapvane Lite\\TPVLServ.exe\"");
    ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Programs\\Notes.lnk", target, 260));
    EXPECT_EQ(std::u16string(target), u"\"\\Windows\\notes.exe\"");
    EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Programs\\Tapvane Lite.lnk", target, 260));
    EXPECT_EQ(readLayoutFileName(260), u"QWERTY.lay");
}

TEST_F(DeviceImageBuilderTest, AnOlderRootGainsTheNewProgramsAndKeepsTheUsersFiles) {
    // A root made before the configuration program was part of the image, then used.
    ASSERT_EQ(buildDeviceImage(root_, [](std::u16string_view path) { return path != kConfigPath; }), std::nullopt);
    ASSERT_EQ(ce::storage::mount(root_), std::nullopt);
    ASSERT_TRUE(DeleteFileW(u"\\Windows\\StartUp\\TPVNLS.lnk")) << "Enable on Reset switched off";
    ASSERT_TRUE(DeleteFileW(u"\\Windows\\Start Menu\\Programs\\Notes.lnk")) << "the user's own menu";
    ASSERT_TRUE(storeLayoutFileName(u"Mine.lay"));
    ce::storage::unmount();
    // The temporary stream closes at the end of this statement, so the note is on disk before the
    // update runs.
    std::ofstream(root_ / "My Documents" / "note.txt") << "the user's file";
    const auto settingsBefore = hostBytes(root_ / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat");

    // Now the predicate accepts the configuration program, which makes it the one program new to
    // this root.
    ASSERT_EQ(updateDeviceImage(root_, [](std::u16string_view) { return true; }), std::nullopt);
    EXPECT_TRUE(fs::is_regular_file(root_ / "Program Files" / "Tapvane Lite" / "TapvaneLite.exe"));
    // The text written above is 15 characters long, so an emptied or replaced note would show up
    // here.
    EXPECT_EQ(hostBytes(root_ / "My Documents" / "note.txt").size(), 15u);
    EXPECT_EQ(hostBytes(root_ / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat"), settingsBefore);
    ASSERT_EQ(ce::storage::mount(root_), std::nullopt);
    WCHAR target[260] = {};
    // The shortcut of the newly added program does appear, unlike those of programs the root
    // already had.
    ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Programs\\Tapvane Lite.lnk", target, 260));
    EXPECT_EQ(std::u16string(target), u"\"\\Program Files\\Tapvane Lite\\TapvaneLite.exe\"");
    EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\StartUp\\TPVNLS.lnk", target, 260))
        << "the start-up shortcut follows the user's setting";
    EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Programs\\Notes.lnk", target, 260))
        << "programs the root had keep the menu as the user left it";
    EXPECT_EQ(readLayoutFileName(260), u"Mine.lay");
    ce::storage::unmount();

    EXPECT_EQ(updateDeviceImage(root_, [](std::u16string_view) { return true; }), std::nullopt) << "a second time";
}

TEST_F(DeviceImageBuilderTest, ARootThatCannotBeMountedIsOneLine) {
    fs::create_directories(root_.parent_path());
    // A plain file takes the root's place, so no folder can be made or mounted there.
    std::ofstream(root_) << "a file, not a folder";
    const auto error = buildDeviceImage(root_, [](std::u16string_view) { return true; });
    ASSERT_TRUE(error.has_value());
    // The message must name the root, so that the reader learns which path failed.
    EXPECT_NE(error->find(root_.string()), std::string::npos) << *error;
    EXPECT_EQ(error->find('\n'), std::string::npos);
}

} // namespace
} // namespace tapvane::image
