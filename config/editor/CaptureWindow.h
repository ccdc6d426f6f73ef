// Registering a dialog as the service's capture window, which receives every key event of the service's
// hook before the service does anything else with it.
#pragma once

#include "shared/Commands.h"

namespace tapvane::editor {

// Makes `window` (or none) the capture window; answers the window that was registered before.
inline HWND setCaptureWindow(CommandSender& service, HWND window) {
    return reinterpret_cast<HWND>(
        service.sendCommand(reinterpret_cast<WPARAM>(window), CMD_SET_CAPTURE_WINDOW, 0, nullptr));
}

} // namespace tapvane::editor
