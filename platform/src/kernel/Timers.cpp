/*
 * Keeps each device thread's timers in a list on its Thread, measured on the scheduler's virtual
 * clock. SetTimer adds or restarts an entry, refreshTimers turns entries that have fallen due into
 * pending ones, and KillTimer and killWindowTimers erase them. No timer procedure is called here:
 * a due timer is only flagged and given its place in the delivery order.
 */
#include "kernel/Timers.h"

#include <ce/errors.h>

#include <algorithm>

namespace ce::kernel {
namespace {

// Timer ids that SetTimer hands out for timers without a window.
constexpr UINT_PTR FIRST_THREAD_TIMER_ID = 0x7F00;

// The pointer goes into the vector, so it holds only until a timer is added or erased.
Timer* findTimer(Thread& t, HWND hwnd, UINT_PTR id) {
    for (auto& timer : t.timers)
        if (timer.hwnd == hwnd && timer.id == id) return &timer;
    return nullptr;
}

} // namespace

void refreshTimers(Thread& thread) {
    Tick now = state().scheduler.now();
    for (std::size_t i = 0; i < thread.timers.size(); ++i) {
        auto& timer = thread.timers[i];
        if (timer.due > now) continue;
        if (!timer.pending) {
            // Pending timers are delivered in the order they fell due, the older timer first on a tie.
            timer.pending = true;
            // The due tick sits above 16 bits of list position: due 1000 at index 2 gives
            // 65536002. Positions past 0xFFFF share the last value.
            timer.pendingOrder = (timer.due << 16) | std::min<std::size_t>(i, 0xFFFF);
        }
        // Moves due to the first period boundary after now: due 100, period 30 and now 175 give 3
        // periods and a new due of 190. SetTimer keeps period at 1 or more, so the division is
        // defined.
        Tick periods = (now - timer.due) / timer.period + 1;
        timer.due += periods * timer.period;
    }
}

void killWindowTimers(Thread& thread, HWND hwnd) {
    std::erase_if(thread.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

} // namespace ce::kernel

using namespace ce::kernel;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    Thread* me = self();
    if (me == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return 0;
    }
    if (hwnd != nullptr) {
        Window* w = window(hwnd);
        if (w == nullptr || w->thread.get() != me) {
            SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
            return 0;
        }
    } else {
        // Without a window the caller's id is ignored and the lowest free one is taken, so such a
        // call adds a new timer and does not restart an old one.
        id = FIRST_THREAD_TIMER_ID;
        while (findTimer(*me, nullptr, id) != nullptr) ++id;
    }
    Timer* timer = findTimer(*me, hwnd, id);
    if (timer == nullptr) {
        me->timers.push_back(Timer{});
        timer = &me->timers.back();
        timer->hwnd = hwnd;
        timer->id = id;
    }
    // Setting a timer again starts its period afresh and forgets a tick not yet retrieved.
    timer->period = std::max<UINT>(elapse, 1);
    timer->due = s.scheduler.now() + timer->period;
    timer->proc = proc;
    timer->pending = false;
    if (tracing())
        addTrace("timer set id=" + hex(id, 8) + " ms=" + std::to_string(elapse) + " -> " +
                 hex(reinterpret_cast<std::uintptr_t>(hwnd)));
    // 0 means failure to the caller, so a window timer with id 0 reports 1, though it is stored
    // under 0.
    return hwnd != nullptr && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    Thread* owner = self();
    if (hwnd != nullptr) {
        Window* w = window(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // A window's timers live with the thread that owns the window, which need not be the
        // caller; windowless timers are looked for only in the calling thread.
        owner = w->thread.get();
    }
    if (owner == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    auto before = owner->timers.size();
    std::erase_if(owner->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (owner->timers.size() == before) {
        SetLastError(ERROR_TIMER_NOT_FOUND);
        return FALSE;
    }
    if (tracing())
        addTrace("timer kill id=" + hex(id, 8) + " -> " + hex(reinterpret_cast<std::uintptr_t>(hwnd)));
    return TRUE;
}

DWORD GetTickCount() {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    if (!s.booted) return s.tickBase;
    return tickCount();
}
