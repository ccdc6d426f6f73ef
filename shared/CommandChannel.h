// The configuration program's end of the command channel: finding the service's hidden window and sending
// it one copy-data command.
#pragma once

#include "shared/Commands.h"

#include <ce/types.h>

namespace tapvane {

// The running service's hidden window, or null when no service runs.
HWND findServiceWindow();

// Sends one command to the service and answers its reply. When no service runs nothing is delivered and the
// reply is 0. The payload belongs to the caller and needs to stay valid only for the call.
LRESULT sendCommand(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data);

} // namespace tapvane
