// The program TapvaneLite: where the device installs it, its entry point and its resources.
#pragma once

#include <ce/types.h>

#include <string_view>

namespace tapvane::config {

inline constexpr std::u16string_view kConfigExecutablePath = u"\\Program Files\\Tapvane Lite\\TapvaneLite.exe";

// Makes sure the service runs, keeps the program to one instance and runs the main sheet. Answers the exit
// code, which is 0 on every path.
int configMain(HINSTANCE instance, LPCWSTR commandLine);

} // namespace tapvane::config
