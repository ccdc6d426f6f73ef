// The programs a booted device can run: its built-in programs and the deliverables, registered by their
// executable paths before the device boots.
#pragma once

#include <string_view>

namespace tapvane::programs {

// Registers every program once per host process; calling it again does nothing.
void registerDevicePrograms();

// True when a program is registered under the executable path.
bool isRegistered(std::u16string_view path);

} // namespace tapvane::programs
