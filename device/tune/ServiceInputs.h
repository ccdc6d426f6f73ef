// The layout, settings record and exception list of a replay, read from host files by the service's own
// readers (what the service of a sim device given these files holds), in a temporary device root.
#pragma once

#include "device/tools/HostFile.h"
#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tapvane::tune {

struct ServiceInputs {
    std::unique_ptr<ServiceKeyLayout> layout = std::make_unique<ServiceKeyLayout>();
    SettingsRecord record;
    ServiceExceptionList exceptions;
};

// The layout and settings files at device paths of the device root mounted in this process (the emulator's
// own device, for "Tune to my typing"), read as its service reads them at start. Nothing, with the fault in
// `error`, when the layout does not load; a missing settings file leaves the defaults of a new one.
std::optional<ServiceInputs> readDeviceInputs(std::u16string_view layoutPath,
                                              std::u16string_view settingsPath, std::string& error);

// Host files, in a temporary device root: this mounts one, so no device may run in the process meanwhile.
// Without a layout file the device image's sample layout "QWERTY.lay" is read; without a settings file the
// record takes the defaults of a new settings file. Nothing, with one line naming the fault in `error`,
// when a file cannot be laid out or is not a layout file.
std::optional<ServiceInputs> readServiceInputs(const std::optional<tools::HostFileCopy>& layoutFile,
                                               const std::optional<tools::HostFileCopy>& settingsFile,
                                               std::string& error);

} // namespace tapvane::tune
