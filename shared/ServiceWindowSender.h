// The configuration program's end of the command channel: each command finds the service's hidden window
// and is sent to it as WM_COPYDATA, waiting for the service to carry it out.
#pragma once

#include "shared/Commands.h"

namespace tapvane {

class ServiceWindowSender final : public CommandSender {
public:
    // The service's reply; 0, with nothing delivered, when no service runs.
    LRESULT sendCommand(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) override;
};

} // namespace tapvane
