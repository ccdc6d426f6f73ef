/*
 * Pins the calling thread to one host core on Linux, bind saving the affinity mask that undo puts
 * back; elsewhere nothing is bound.
 */
#include "kernel/HostCore.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace ce::kernel {

int currentHostCore() {
#if defined(__linux__)
    return sched_getcpu();
#else
    return -1;
#endif
}

bool HostCoreBinding::bind(int core) {
#if defined(__linux__)
    // A second bind would overwrite the saved mask with the one-core mask.
    if (bound_ || core < 0 || core >= CPU_SETSIZE) return bound_;
    if (pthread_getaffinity_np(pthread_self(), sizeof before_, &before_) != 0) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    bound_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
#else
    (void)core;
#endif
    return bound_;
}

void HostCoreBinding::undo() {
    if (!bound_) return;
#if defined(__linux__)
    pthread_setaffinity_np(pthread_self(), sizeof before_, &before_);
#endif
    bound_ = false;
}

} // namespace ce::kernel
