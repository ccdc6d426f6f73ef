#pragma once

#include "kernel/State.h"

namespace ce::kernel {

// The device's own thread: takes each event from the input queue through the hooks to the focus window,
// and brings a window forward when the foreground window's thread has ended.
DWORD inputThreadMain();
// A hardware key transition enters the input queue. With the lock held.
void pushHardwareKey(BYTE vk, BYTE scan, bool up);

} // namespace ce::kernel
