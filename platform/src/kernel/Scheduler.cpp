#include "kernel/Scheduler.h"

#include "kernel/Kernel.h"

#include <algorithm>
#include <exception>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace ce::kernel {
namespace {

// How long a thread that waits for the CPU watches for it before it goes to sleep. The CPU mostly comes
// back within microseconds (a message handled, a timer's work done), and waking a sleeping host thread on
// another core costs tens of microseconds, far more than the work of most turns; a thread that watches
// takes its turn at once. A longer wait ends in sleep as before, so a device at rest uses no CPU.
constexpr auto HANDOVER_WATCH = std::chrono::microseconds(50);

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// With a single core to run on (the machine's or the one the process is bound to), a watching thread would
// only keep the CPU's holder from running.
bool worthWatching() {
    static const bool many = [] {
#if defined(__linux__)
        cpu_set_t cores;
        if (sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores) > 1;
#endif
        return std::thread::hardware_concurrency() > 1;
    }();
    return many;
}

} // namespace

void Scheduler::add(const std::shared_ptr<Thread>& thread) { threads_[thread->id] = thread; }

void Scheduler::remove(Thread& thread) { threads_.erase(thread.id); }

bool Scheduler::runnable(const Thread& t) const {
    if (t.state == ThreadState::Ready) return true;
    if (t.state != ThreadState::Blocked) return false;
    if (t.terminating && !t.attached) return true;
    if (t.wait.ready && t.wait.ready()) return true;
    if (t.wait.deadline) {
        auto d = t.wait.deadline();
        if (d && *d <= now()) return true;
    }
    return false;
}

void Scheduler::run(Thread& t) {
    current_ = &t;
    lastRun_ = t.id;
    ++runs_;
    t.state = ThreadState::Running;
    t.givenAt = std::chrono::steady_clock::now();
    t.cpuGiven.value.store(true, std::memory_order_release);
    t.cpu.notify_one();
}

void Scheduler::dispatch() {
    if (current_ != nullptr || borrowed_) return;
    for (;;) {
        // Round robin in id order, starting after the thread that ran last.
        for (auto it = threads_.upper_bound(lastRun_); it != threads_.end(); ++it)
            if (runnable(*it->second)) return run(*it->second);
        for (auto it = threads_.begin(); it != threads_.end() && it->first <= lastRun_; ++it)
            if (runnable(*it->second)) return run(*it->second);
        // While virtual time is let pass, the device that has come to rest moves the clock on to the next
        // deadline itself: the thread that falls due gets the CPU straight from the one that stopped, so a
        // stretch of time costs what happens in it and not a round trip to the host each deadline.
        if (!advanceTarget_ || !clock_->isVirtual()) break;
        const auto due = earliestDeadline();
        if (!due || *due > *advanceTarget_) break;
        static_cast<VirtualClock*>(clock_)->set(std::max(*due, clock_->now()));
    }
    idleChanged_.notify_all();
    clockChanged_.notify_all();
}

bool Scheduler::block(std::unique_lock<std::mutex>& lk, Thread& self, Wait wait) {
    self.wait = std::move(wait);
    self.state = ThreadState::Blocked;
    if (current_ == &self) current_ = nullptr;
    if (self.wait.deadline) clockChanged_.notify_all();
    dispatch();
    waitForCpu(lk, self);
    self.wait = {};
    if (self.terminating && !self.attached) {
        // A thread that is already unwinding (a destructor waiting) cannot take a second exception.
        if (std::uncaught_exceptions() == 0) throw ThreadTerminated{};
        return false;
    }
    return true;
}

bool Scheduler::yield(std::unique_lock<std::mutex>& lk, Thread& self) {
    self.state = ThreadState::Ready;
    current_ = nullptr;
    dispatch();
    waitForCpu(lk, self);
    if (self.terminating && !self.attached) {
        if (std::uncaught_exceptions() == 0) throw ThreadTerminated{};
        return false;
    }
    return true;
}

void Scheduler::acquire(std::unique_lock<std::mutex>& lk, Thread& self) {
    if (current_ != &self) {
        self.state = ThreadState::Ready;
        dispatch();
    }
    waitForCpu(lk, self);
}

void Scheduler::waitForCpu(std::unique_lock<std::mutex>& lk, Thread& self) {
    if (current_ == &self) {
        self.cpuGiven.value.store(false, std::memory_order_relaxed);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    // A thread on the device's host core would watch on the core of the CPU's holder and only keep it from
    // running; it sleeps, and its wake-up is a switch on that core.
    if (self.watchForCpu && !self.hostCore.bound() && worthWatching()) {
        lk.unlock();
        const auto until = start + HANDOVER_WATCH;
        bool given = false;
        for (unsigned spin = 1;; ++spin) {
            // The thread that handed the CPU over lets go of the lock right after; taking the lock without
            // sleeping on it keeps the turn free of a wake-up as well.
            given = given || self.cpuGiven.value.load(std::memory_order_acquire);
            if (given && lk.try_lock()) break;
            if (spin % 64 == 0 && std::chrono::steady_clock::now() >= until) {
                lk.lock();
                break;
            }
            relax();
        }
    }
    self.cpu.wait(lk, [&] { return current_ == &self; });
    self.cpuGiven.value.store(false, std::memory_order_relaxed);
    // A thread watches the next time when the CPU came its way soon this time: the waits of a thread tend
    // to be alike (a timer's steps, a test's pauses between its checks), and watching through long ones
    // only takes a core from threads that have work.
    self.watchForCpu = self.givenAt - start < HANDOVER_WATCH;
}

void Scheduler::park(Thread& self) {
    self.wait = Wait{[] { return false; }, {}};
    self.state = ThreadState::Blocked;
    if (current_ == &self) current_ = nullptr;
    dispatch();
}

void Scheduler::release(Thread& self) {
    self.state = ThreadState::Exited;
    if (current_ == &self) current_ = nullptr;
    dispatch();
}

void Scheduler::waitIdle(std::unique_lock<std::mutex>& lk) {
    idleChanged_.wait(lk, [&] { return idle(); });
}

bool Scheduler::waitActivity(std::unique_lock<std::mutex>& lk, std::uint64_t seen, std::chrono::milliseconds timeout) {
    return idleChanged_.wait_for(lk, timeout, [&] { return idle() && runs_ != seen; });
}

std::optional<Tick> Scheduler::earliestDeadline() const {
    std::optional<Tick> earliest;
    for (const auto& [id, t] : threads_) {
        if (t->state != ThreadState::Blocked || !t->wait.deadline) continue;
        auto d = t->wait.deadline();
        if (d && (!earliest || *d < *earliest)) earliest = d;
    }
    return earliest;
}

void Scheduler::borrow(std::unique_lock<std::mutex>& lk) {
    waitIdle(lk);
    borrowed_ = true;
}

void Scheduler::giveBack() {
    borrowed_ = false;
    dispatch();
}

} // namespace ce::kernel
