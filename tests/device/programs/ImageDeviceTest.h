// A fresh device for each test, laid out from the device image in a temporary root and booted on the
// virtual clock with the home screen in front, and the means to press its keys.
#pragma once

#include "device/image/DeviceImage.h"
#include "device/programs/Programs.h"

#include "kernel/Device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tapvane::programs::testing {

class ImageDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        programs::registerDevicePrograms();
        registerStandIns();
        root_ = std::filesystem::temp_directory_path() / ("tapvane-image-device-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        ASSERT_EQ(image::buildDeviceImage(root_, programs::isRegistered), std::nullopt);
        std::string error;
        device_ = ce::kernel::Device::boot({root_, ce::kernel::ClockKind::Virtual, 0}, &error);
        ASSERT_TRUE(device_) << error;
        ASSERT_NE(device_->launch(std::u16string(image::kHomePath)), 0u);
        device_->runUntilIdle();
    }
    void TearDown() override {
        if (device_) device_->shutdown();
        std::filesystem::remove_all(root_);
    }
    // Programs that take the place of the device's own under the same paths, registered before the image
    // is laid out.
    virtual void registerStandIns() {}

    void press(BYTE vk) {
        device_->keyDown(vk);
        device_->keyUp(vk);
        device_->runUntilIdle();
    }

    nlohmann::json foreground() const {
        for (const auto& w : device_->windowTree())
            if (w.value("foreground", false)) return w;
        return nullptr;
    }

    std::filesystem::path root_;
    std::unique_ptr<ce::kernel::Device> device_;
};

} // namespace tapvane::programs::testing
