/*
 * Boots a device, starts its home program and returns the device once idle, or null if either step
 * fails.
 */
#include "device/image/DeviceBoot.h"

#include "device/image/DeviceImage.h"

namespace tapvane::image {

std::unique_ptr<ce::kernel::Device> powerOn(const ce::kernel::BootOptions& options, std::string& error) {
    auto device = ce::kernel::Device::boot(options, &error);
    if (!device) return nullptr;
    DWORD launchError = 0;
    if (device->launch(std::u16string(kHomePath), u"", &launchError) == 0) {
        error = "the home screen did not start (error " + std::to_string(launchError) + ")";
        // Returning here also destroys the device already booted, so no caller gets one without
        // its home screen.
        return nullptr;
    }
    device->runUntilIdle();
    return device;
}

} // namespace tapvane::image
