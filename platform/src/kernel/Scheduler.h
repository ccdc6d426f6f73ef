#pragma once

#include "kernel/Clock.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace ce::kernel {

struct Thread;

// Thrown into a device thread that is being ended (TerminateThread, the end of its process, shutdown) at
// the point where it next waits; the thread's start routine catches it. Programs must let it pass.
struct ThreadTerminated {};

// What a blocked thread waits for: it may run again once ready() answers true or the deadline has passed.
struct Wait {
    std::function<bool()> ready;
    std::function<std::optional<Tick>()> deadline;
};

enum class ThreadState { Ready, Running, Blocked, Exited };

// One CPU: exactly one device thread runs at a time, and it hands the CPU over only where it waits. The
// next thread is the first ready one after the previous in id order, so the same inputs give the same run.
// Every member is used with the kernel lock held.
class Scheduler {
public:
    void setClock(Clock* clock) { clock_ = clock; }
    Clock& clock() const { return *clock_; }
    Tick now() const { return clock_ != nullptr ? clock_->now() : 0; }

    void add(const std::shared_ptr<Thread>& thread);
    void remove(Thread& thread);

    // Gives the CPU up until the wait is over; false when the thread is being ended and cannot unwind now
    // (it throws ThreadTerminated when it can).
    bool block(std::unique_lock<std::mutex>& lk, Thread& self, Wait wait);
    // Lets every other ready thread run once before the caller goes on.
    bool yield(std::unique_lock<std::mutex>& lk, Thread& self);
    // Takes the CPU for a thread that starts or is attached: waits until the CPU is free.
    void acquire(std::unique_lock<std::mutex>& lk, Thread& self);
    // A host thread attached to the device steps off the CPU while it drives the device from outside
    // (running it until idle, advancing time), and takes it back afterwards.
    void park(Thread& self);
    void unpark(std::unique_lock<std::mutex>& lk, Thread& self) { acquire(lk, self); }
    // The running thread leaves the CPU for good (it ends or detaches).
    void release(Thread& self);

    // Hands a free CPU to the next ready thread; called after anything that may wake a thread.
    void dispatch();
    bool idle() const { return current_ == nullptr && !borrowed_; }
    void waitIdle(std::unique_lock<std::mutex>& lk);
    // How many times a thread has been given the CPU: a front end that saw the device idle at one count
    // knows the screen may have changed once the device is idle at another.
    std::uint64_t runs() const { return runs_; }
    // Waits until the device is idle with a run count other than `seen`, or until the timeout; false on
    // the timeout.
    bool waitActivity(std::unique_lock<std::mutex>& lk, std::uint64_t seen, std::chrono::milliseconds timeout);
    // The earliest deadline of a blocked thread, if any.
    std::optional<Tick> earliestDeadline() const;
    // While set, a device at rest moves the virtual clock on to each deadline up to `target` by itself.
    void letTimePassUntil(std::optional<Tick> target) { advanceTarget_ = target; }
    // A reader outside the device holds the CPU while it reads state (describers must see a still device).
    void borrow(std::unique_lock<std::mutex>& lk);
    void giveBack();
    std::condition_variable& clockChanged() { return clockChanged_; }

    Thread* current() const { return current_; }
    const std::map<unsigned, std::shared_ptr<Thread>>& threads() const { return threads_; }

private:
    bool runnable(const Thread& t) const;
    void run(Thread& t);
    // Waits, with the lock held before and after, until the CPU is handed to `self`.
    void waitForCpu(std::unique_lock<std::mutex>& lk, Thread& self);

    Clock* clock_ = nullptr;
    std::optional<Tick> advanceTarget_;
    std::map<unsigned, std::shared_ptr<Thread>> threads_;
    Thread* current_ = nullptr;
    unsigned lastRun_ = 0;
    bool borrowed_ = false;
    std::uint64_t runs_ = 0;
    std::condition_variable idleChanged_;
    std::condition_variable clockChanged_;
};

} // namespace ce::kernel
