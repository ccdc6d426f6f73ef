/*
 * Checks who may hold a device root: one holder at a time, and only a real folder. The fixture has
 * already mounted the root when a test body starts, so each test begins from a held root and
 * unmounts when it needs it free.
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include "storage/Volume.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using tapvane::test::TempDeviceRoot;

class Mount : public TempDeviceRoot {};

TEST_F(Mount, ASecondDeviceOnTheSameRootIsRefusedUntilTheFirstUnmounts) {
    std::string error;
    EXPECT_EQ(ce::storage::Volume::open(root(), error), nullptr);
    EXPECT_EQ(error, "device root " + root().string() + " is in use by another device");

    // A second mount fails with its own message, unlike the direct open above.
    auto again = ce::storage::mount(root());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, "cannot mount device root " + root().string() + ": device root " + root().string() +
                          " is already mounted");

    ce::storage::unmount();
    error.clear();
    auto second = ce::storage::Volume::open(root(), error);
    EXPECT_NE(second, nullptr) << error;
}

TEST_F(Mount, ARootThatIsNoFolderIsRefused) {
    ce::storage::unmount();
    std::ofstream(outside() / "plain-file") << "x";
    auto error = ce::storage::mount(outside() / "plain-file");
    ASSERT_TRUE(error);
    // Searching backwards from position 0 tests for a prefix, which leaves the rest of the message
    // open.
    EXPECT_EQ(error->rfind("device root " + (outside() / "plain-file").string() + " cannot be opened as a folder", 0), 0u)
        << *error;
    EXPECT_FALSE(ce::storage::isMounted());
}

} // namespace
