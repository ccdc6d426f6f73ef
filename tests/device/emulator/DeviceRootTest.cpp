/*
 * Checks how the folder that holds the device's files is prepared, reset and discarded, on real
 * folders below the system's temporary directory. The tests build a folder's contents with
 * touch(), call prepareDeviceRoot or discardFreshRoot, and then look at both the returned state or
 * error and what is left on disk.
 */
#include "device/emulator/DeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tapvane::emulator {
namespace {
namespace fs = std::filesystem;

// Gives each test its own base folder, named after the process and the test, so that tests running
// at the same time do not see each other's files.
class DeviceRootTest : public testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("tapvane-root-test-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are reused, so a run that was cut short may have left a folder of this
        // name; its contents would turn a Fresh root into an Existing one.
        fs::remove_all(base_);
        fs::create_directories(base_);
    }
    void TearDown() override { fs::remove_all(base_); }

    // Makes the missing parent folders first, since opening an ofstream does not create them. The
    // stream is a temporary, so the file is written and closed when the statement ends.
    static void touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    fs::path base_;
};

TEST_F(DeviceRootTest, AMissingOrEmptyFolderIsFreshAndAnEarlierRootIsKept) {
    // Neither "a" nor "device" exists yet, so the call has to make the parent as well.
    const fs::path root = base_ / "a" / "device";
    EXPECT_EQ(prepareDeviceRoot(root, false).state, RootState::Fresh);
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_EQ(prepareDeviceRoot(root, false).state, RootState::Fresh); // still empty
    EXPECT_TRUE(fs::is_empty(root)); // the write probe leaves nothing behind

    touch(root / "Windows" / "notes.exe");
    touch(root / "My Documents" / "kept.txt");
    const PreparedRoot again = prepareDeviceRoot(root, false);
    EXPECT_EQ(again.state, RootState::Existing);
    EXPECT_EQ(again.error, "");
    EXPECT_TRUE(fs::exists(root / "My Documents" / "kept.txt"));
}

TEST_F(DeviceRootTest, ResetRemovesOnlyADeviceRoot) {
    const fs::path root = base_ / "device";
    touch(root / "registry.json");
    touch(root / "My Documents" / "old.txt");
    const PreparedRoot reset = prepareDeviceRoot(root, true);
    EXPECT_EQ(reset.error, "");
    EXPECT_EQ(reset.state, RootState::Fresh);
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_FALSE(fs::exists(root / "My Documents" / "old.txt"));

    // A folder with none of a device's files in it is refused even though a reset was asked for,
    // and its contents must survive.
    const fs::path unrelated = base_ / "photos";
    touch(unrelated / "holiday.jpg");
    const PreparedRoot refused = prepareDeviceRoot(unrelated, true);
    EXPECT_EQ(refused.error, "device root " + unrelated.string() + " does not look like a device root; --reset leaves it alone");
    EXPECT_TRUE(fs::exists(unrelated / "holiday.jpg"));
}

TEST_F(DeviceRootTest, AnImageThatFailedPartWayIsDiscarded) {
    const fs::path root = base_ / "device";
    ASSERT_EQ(prepareDeviceRoot(root, false).state, RootState::Fresh);
    touch(root / "Windows" / "home.exe");
    touch(root / "registry.json");
    // The folder itself stays; only its contents must go, or the next start would take the
    // half-written image for an Existing root.
    discardFreshRoot(root);
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_EQ(prepareDeviceRoot(root, false).state, RootState::Fresh);
}

TEST_F(DeviceRootTest, ARootThatCannotBeMadeIsOneClearLine) {
    touch(base_ / "file");
    EXPECT_EQ(prepareDeviceRoot(base_ / "file", false).error, "device root " + (base_ / "file").string() + " is not a folder");
    const PreparedRoot under = prepareDeviceRoot(base_ / "file" / "device", false);
    // rfind with position 0 tests for a prefix: the text after it comes from the system and may
    // differ between platforms.
    EXPECT_EQ(under.error.rfind("device root " + (base_ / "file" / "device").string() + " cannot be created: ", 0), 0u)
        << under.error;
    EXPECT_EQ(under.error.find('\n'), std::string::npos);
}

} // namespace
} // namespace tapvane::emulator
