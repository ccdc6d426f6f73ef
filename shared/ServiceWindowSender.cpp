/*
 * Forwards each command unchanged to the free function, qualified by namespace so that the call
 * does not recurse into the member.
 */
#include "shared/ServiceWindowSender.h"

#include "shared/CommandChannel.h"

namespace tapvane {

LRESULT ServiceWindowSender::sendCommand(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) {
    return tapvane::sendCommand(wParam, code, size, data);
}

} // namespace tapvane
