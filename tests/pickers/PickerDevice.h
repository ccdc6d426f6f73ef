// A booted device on the virtual clock with a fresh device root, the test's thread attached as a program,
// and helpers that lay out folders, files and shortcuts through the device's own calls.
#pragma once

#include "kernel/Device.h"

#include <ce/types.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace vela::test {

class PickerDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Each folder of the path is made as needed; a path ending with a backslash is a folder, else a file
    // holding `bytes`.
    void make(const std::u16string& path, std::size_t bytes = 0);
    void makeShortcut(const std::u16string& path, const std::u16string& target);

    std::filesystem::path root;
    std::unique_ptr<ce::kernel::Device> device;
    std::unique_ptr<ce::kernel::Device::AttachedThread> attached;
};

// A device text as UTF-8, for failure messages.
std::string narrow(std::u16string_view text);

} // namespace vela::test
