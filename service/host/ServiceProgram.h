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

class ServiceHost;
// The host of the service running on this device, for a front end that shows what the service holds (the
// key it is timing, the settings it runs with); null while none runs. It is the service's own state:
// read it only while the device is still (in a window describer), and change nothing.
const ServiceHost* runningServiceHost();

} // namespace tapvane::service
