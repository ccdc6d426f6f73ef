/*
 * Runs device threads and processes on host threads and gives programs the calls to create, end
 * and wait for them. A thread starts in startThread, waits for the CPU in threadMain, runs its
 * body and leaves through finishThread, which also settles whether its process has ended. Ending
 * another thread only marks it as terminating and lets the scheduler look again; the marked thread
 * does its own cleanup on its own host thread. Waits go through waitUntil to the scheduler, and
 * whoever changes something a wait may depend on calls dispatch while still holding the state
 * lock.
 */
#include "kernel/Threads.h"

#include "core/HandleTable.h"

#include <ce/errors.h>
#include <ce/threads.h>

#include <algorithm>
#include <exception>
#include <string>

namespace ce::kernel {
namespace {

// The exit code of a process that an unhandled exception ended.
constexpr DWORD UNHANDLED_EXCEPTION_EXIT_CODE = 0xE06D7363;

// Body of each host thread that startThread creates. The shared_ptr parameter keeps the Thread
// alive until this function returns, even after takeEndedHostThreads has removed it from the
// scheduler. The lock is held for the start and the end but not while body runs, since body makes
// device calls that take it.
void threadMain(std::shared_ptr<Thread> thread, std::function<DWORD()> body) {
    setSelf(thread.get());
    auto& s = state();
    {
        std::unique_lock lk(s.mutex);
        thread->hostCore.bind(s.hostCore);
        s.scheduler.acquire(lk, *thread);
    }
    DWORD code = 0;
    // A thread can be marked as terminating before it first gets the CPU; its body is then skipped
    // and the exit code stored by the one who ended it is kept.
    bool ended = thread->terminating;
    std::string failure;
    if (!ended) {
        try {
            code = body();
        } catch (const ThreadTerminated&) {
            // The exit code is already in thread->exitCode, stored before the throw or when the
            // thread was marked, so code stays unused.
            ended = true;
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "an exception that is not a std::exception";
        }
    }
    std::unique_lock lk(s.mutex);
    if (!failure.empty()) {
        // A program's unhandled exception ends its process, as on the device, and the device goes on.
        if (tracing())
            addTrace("process " + hex(thread->process->id) + " ended by an unhandled exception: " + failure);
        terminateProcess(*thread->process, UNHANDLED_EXCEPTION_EXIT_CODE);
        // terminateProcess passes over the calling thread, so this thread's own code has to be set
        // here.
        code = UNHANDLED_EXCEPTION_EXIT_CODE;
    }
    finishThread(*thread, ended ? thread->exitCode : code);
    setSelf(nullptr);
}

// Only looks and changes nothing, so the scheduler may call it repeatedly as a wait condition; an
// auto-reset event is consumed by WaitForSingleObject instead. Kinds of object other than these
// three never count as signalled.
bool signalled(const core::KernelObject& object) {
    if (auto e = dynamic_cast<const EventObject*>(&object)) return e->signalled;
    if (auto t = dynamic_cast<const ThreadObject*>(&object)) return t->thread->state == ThreadState::Exited;
    if (auto p = dynamic_cast<const ProcessObject*>(&object)) return p->process->exited;
    return false;
}

std::shared_ptr<Process> processOfHandle(HANDLE handle) {
    if (handle == CURRENT_PROCESS_PSEUDO_HANDLE) return self() != nullptr ? self()->process : nullptr;
    auto p = core::HandleTable::instance().lookupAs<ProcessObject>(handle);
    return p ? p->process : nullptr;
}

} // namespace

// The process starts without threads. The first one added to it becomes its main thread, because
// finishThread takes threads.front() for that.
std::shared_ptr<Process> createProcess(std::u16string path, HINSTANCE instance) {
    auto p = std::make_shared<Process>();
    p->id = newId();
    p->path = std::move(path);
    p->instance = instance;
    state().processes[p->id] = p;
    return p;
}

// The caller's lock holds the new host thread at the top of threadMain, so the thread is fully
// registered, and its host member assigned, before it touches any device state.
std::shared_ptr<Thread> startThread(const std::shared_ptr<Process>& process, std::function<DWORD()> body) {
    auto t = std::make_shared<Thread>();
    t->id = newId();
    t->process = process;
    process->threads.push_back(t);
    state().scheduler.add(t);
    t->host = std::thread(threadMain, t, std::move(body));
    // The new thread is ready now, not when its host thread gets going: a run must not depend on that.
    state().scheduler.dispatch();
    return t;
}

// No host thread is owned here, so host stays empty; the attached mark keeps takeEndedHostThreads
// and TerminateThread away from this thread.
std::shared_ptr<Thread> attachThread(std::unique_lock<std::mutex>& lk, const std::shared_ptr<Process>& process) {
    auto t = std::make_shared<Thread>();
    t->id = newId();
    t->process = process;
    t->attached = true;
    process->threads.push_back(t);
    state().scheduler.add(t);
    setSelf(t.get());
    t->hostCore.bind(state().hostCore);
    state().scheduler.acquire(lk, *t);
    return t;
}

void finishThread(Thread& thread, DWORD exitCode) {
    auto& s = state();
    thread.hostCore.undo();
    thread.exitCode = exitCode;
    destroyThreadWindows(thread);
    removeThreadHooks(thread);
    thread.timers.clear();
    thread.caret.reset();
    thread.posted.clear();
    // Nobody will handle these calls any more, so they are marked done before the queue drops
    // them.
    for (auto& call : thread.sent) call->done = true;
    thread.sent.clear();
    if (s.clipboard.openBy == &thread) s.clipboard.openBy = nullptr;

    auto& process = *thread.process;
    // A process ends with its main thread, as when a program's entry point returns.
    if (!process.threads.empty() && process.threads.front().get() == &thread) terminateProcess(process, exitCode);
    // The thread counts as ended before the CPU moves on, so that its waiters see it.
    thread.state = ThreadState::Exited;
    // This thread is already Exited and counts itself. If a main thread returns 5 while two
    // workers live, terminateProcess stores 5 and marks both; the process becomes exited only when
    // the second worker finishes, and its code remains 5.
    bool last = std::all_of(process.threads.begin(), process.threads.end(),
                            [](const auto& t) { return t->state == ThreadState::Exited; });
    if (last && !process.exited) {
        process.exited = true;
        if (process.exitCode == STILL_ACTIVE) process.exitCode = exitCode;
        // Processes of host threads attached from outside the device were never started as programs.
        if (tracing() && !process.threads.empty() && !process.threads.front()->attached)
            addTrace("exit " + hex(process.id) + " \"" + traceText(process.path) + "\" " +
                     std::to_string(process.exitCode));
        unregisterProcessClasses(process);
    }
    // Comes last, so that the cleanup above is complete before another device thread can run.
    s.scheduler.release(thread);
}

// Works in two passes because removing a thread would change the container being walked. The host
// handle is moved out before the removal, since destroying a std::thread that is still joinable
// ends the whole host program.
std::vector<std::thread> takeEndedHostThreads() {
    std::vector<std::thread> ended;
    std::vector<Thread*> gone;
    for (const auto& [id, t] : state().scheduler.threads())
        if (t->state == ThreadState::Exited && !t->attached && t->host.joinable()) {
            ended.push_back(std::move(t->host));
            gone.push_back(t.get());
        }
    for (Thread* t : gone) state().scheduler.remove(*t);
    return ended;
}

// The first exit code wins, for the process and for each thread already being ended. The calling
// thread is passed over and must end itself, as TerminateProcess does through ExitThread. The
// process is not yet marked exited here; finishThread does that with its last thread.
void terminateProcess(Process& process, DWORD exitCode) {
    if (process.exitCode == STILL_ACTIVE) process.exitCode = exitCode;
    for (auto& t : process.threads) {
        if (t->state == ThreadState::Exited || t.get() == self()) continue;
        if (!t->terminating) t->exitCode = exitCode;
        t->terminating = true;
    }
    state().scheduler.dispatch();
}

// A true result does not tell whether the condition or the deadline ended the wait, so callers
// test both again.
bool waitUntil(std::unique_lock<std::mutex>& lk, Thread& self, std::function<bool()> ready,
               std::optional<Tick> deadline) {
    Wait w;
    w.ready = std::move(ready);
    if (deadline) w.deadline = [d = *deadline] { return std::optional<Tick>(d); };
    return state().scheduler.block(lk, self, std::move(w));
}

// INFINITE gives no deadline at all. Otherwise 250 ms asked for at tick 1000 gives tick 1250, a
// fixed point that repeated waits can share without stretching the total time.
std::optional<Tick> deadlineAfter(DWORD milliseconds) {
    if (milliseconds == INFINITE) return std::nullopt;
    return state().scheduler.now() + milliseconds;
}

} // namespace ce::kernel

using namespace ce::kernel;

HANDLE CreateThread(SECURITY_ATTRIBUTES*, DWORD, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread* me = self();
    // Any flag is refused, so a thread cannot be created suspended.
    if (me == nullptr || start == nullptr || flags != 0) {
        SetLastError(me == nullptr ? ERROR_INVALID_THREAD_ID : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t = startThread(me->process, [start, param] { return start(param); });
    if (threadId != nullptr) *threadId = t->id;
    auto object = std::make_shared<ThreadObject>();
    object->thread = t;
    return ce::core::HandleTable::instance().insert(object);
}

void Sleep(DWORD milliseconds) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread* me = self();
    if (me == nullptr) {
        // A host thread outside the device sleeps in real time, and holding the lock meanwhile
        // would stall the device.
        lk.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    if (milliseconds == 0) {
        s.scheduler.yield(lk, *me);
        return;
    }
    auto deadline = deadlineAfter(milliseconds);
    // The condition never holds, so only the deadline or the thread's end stops the wait. With
    // INFINITE there is no deadline and the loop goes on until the thread is being ended.
    while (!deadline || s.scheduler.now() < *deadline)
        if (!waitUntil(lk, *me, [] { return false; }, deadline)) return;
}

// An empty name counts as no name. The state lock is not needed, as no other thread can reach the
// event before it has a handle.
HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    if (name != nullptr && *name != 0) {
        // Named events would be shared between processes; nothing on the device needs them.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto e = std::make_shared<EventObject>();
    e->manualReset = manualReset != FALSE;
    e->signalled = initialState != FALSE;
    return ce::core::HandleTable::instance().insert(e);
}

static BOOL setEventState(HANDLE event, bool signalled) {
    auto e = ce::core::HandleTable::instance().lookupAs<EventObject>(event);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::unique_lock lk(state().mutex);
    e->signalled = signalled;
    // Lets the scheduler test the waiting threads' conditions against the new state.
    state().scheduler.dispatch();
    return TRUE;
}

BOOL SetEvent(HANDLE event) { return setEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return setEventState(event, false); }

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    std::shared_ptr<ce::core::KernelObject> target;
    // The pseudo handle is not looked up in the handle table, so a temporary object stands for the
    // caller's process.
    if (object == CURRENT_PROCESS_PSEUDO_HANDLE && self() != nullptr) {
        auto p = std::make_shared<ProcessObject>();
        p->process = self()->process;
        target = p;
    } else {
        target = ce::core::HandleTable::instance().lookup(object);
    }
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread* me = self();
    if (me == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return WAIT_FAILED;
    }
    auto deadline = deadlineAfter(milliseconds);
    // Waking up does not yet win the object. If two threads wait for one auto-reset event, the
    // first to run clears it and returns, and the second finds it unsignalled and waits again with
    // the same deadline.
    for (;;) {
        if (signalled(*target)) {
            if (auto e = dynamic_cast<EventObject*>(target.get()); e && !e->manualReset) e->signalled = false;
            return WAIT_OBJECT_0;
        }
        // Tested after the object, so a timeout of 0 polls once and an object signalled right at
        // the deadline still counts as success.
        if (deadline && s.scheduler.now() >= *deadline) return WAIT_TIMEOUT;
        // The condition holds its own reference to the object, which therefore outlives a handle
        // closed during the wait.
        if (!waitUntil(lk, *me, [target] { return signalled(*target); }, deadline)) return WAIT_FAILED;
    }
}

// A thread marked as terminating already has its exit code stored, but STILL_ACTIVE is reported
// until it has really finished.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto t = ce::core::HandleTable::instance().lookupAs<ThreadObject>(thread);
    if (!t || exitCode == nullptr) {
        SetLastError(!t ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::unique_lock lk(state().mutex);
    *exitCode = t->thread->state == ThreadState::Exited ? t->thread->exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    std::unique_lock lk(state().mutex);
    auto p = processOfHandle(process);
    if (!p || exitCode == nullptr) {
        SetLastError(!p ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = p->exited ? p->exitCode : STILL_ACTIVE;
    return TRUE;
}

DWORD GetCurrentThreadId() { return self() != nullptr ? self()->id : 0; }
DWORD GetCurrentProcessId() { return self() != nullptr ? self()->process->id : 0; }
HANDLE GetCurrentProcess() { return CURRENT_PROCESS_PSEUDO_HANDLE; }

// Unwinds the program's stack up to threadMain, which then finishes the thread with the code
// stored here. Outside a device thread the call does nothing.
void ExitThread(DWORD exitCode) {
    if (self() == nullptr) return;
    self()->exitCode = exitCode;
    throw ThreadTerminated{};
}

BOOL TerminateThread(HANDLE thread, DWORD exitCode) {
    auto t = ce::core::HandleTable::instance().lookupAs<ThreadObject>(thread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Throws and does not come back when the handle is the caller's own.
    if (t->thread.get() == self()) ExitThread(exitCode);
    std::unique_lock lk(state().mutex);
    // A thread that has exited, is already ending or is attached stays as it is, and the call
    // still returns TRUE.
    if (t->thread->state != ThreadState::Exited && !t->thread->terminating && !t->thread->attached) {
        t->thread->exitCode = exitCode;
        t->thread->terminating = true;
        state().scheduler.dispatch();
    }
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    std::unique_lock lk(state().mutex);
    auto p = processOfHandle(process);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    terminateProcess(*p, exitCode);
    // Decided under the lock, which is then released before ExitThread throws, because
    // terminateProcess has left the calling thread running.
    bool mine = self() != nullptr && self()->process == p;
    lk.unlock();
    if (mine) ExitThread(exitCode);
    return TRUE;
}
