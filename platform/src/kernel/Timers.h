#pragma once

#include "kernel/State.h"

namespace ce::kernel {

// Marks every timer of the thread that has fallen due as pending (at most one WM_TIMER each) and moves its
// deadline on by whole periods. With the lock held.
void refreshTimers(Thread& thread);
// Drops the timers of a window that is going away.
void killWindowTimers(Thread& thread, HWND hwnd);

} // namespace ce::kernel
