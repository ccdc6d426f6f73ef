// The program TPVLServ: where the device installs it, its entry point and its resources.
#pragma once

#include <ce/resources.h>
#include <ce/types.h>

#include <string_view>

namespace tapvane::service {

inline constexpr std::u16string_view kServiceExecutablePath = u"\\Program Files\\Tapvane Lite\\TPVLServ.exe";

// Runs the service: start-up, the message loop until WM_CLOSE, and the removal of the hook. Answers the
// exit code, which is 0 on every path.
int serviceMain(HINSTANCE instance, LPCWSTR commandLine);

} // namespace tapvane::service
