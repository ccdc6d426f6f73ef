#pragma once

#if defined(__linux__)
#include <sched.h>
#endif

namespace ce::kernel {

// The device has one CPU, and its threads take turns on it. A turn handed to a thread that sleeps on another
// host core costs a wake-up across cores (tens of microseconds, far more when other processes share those
// cores), one handed to a thread on the same core a plain switch of threads. So every device thread runs on
// one host core, the one the device booted on.

// The host core the calling thread runs on now, or -1 where the host does not say.
int currentHostCore();

// Binds the calling host thread to one host core, and gives it back the cores it had before when undone.
class HostCoreBinding {
public:
    // False when the host refuses (the core is not among the process's), and the thread runs where it did.
    bool bind(int core);
    void undo();
    bool bound() const { return bound_; }

private:
    bool bound_ = false;
#if defined(__linux__)
    cpu_set_t before_{};
#endif
};

} // namespace ce::kernel
