/*
 * Moves messages between device threads: each thread has a queue of posted messages, a queue of
 * calls sent by other threads, a quit flag and timers, all guarded by the one state mutex. A send
 * within a thread calls the window procedure directly; a send to another thread queues a call and
 * waits until the receiver has run it. GetMessageW and PeekMessageW both draw from takeMessage,
 * which runs waiting sent calls before it looks for a message to return. The mutex is released
 * around window procedures, timer procedures and sent calls, since these may call back into
 * functions that lock it.
 */
#include "kernel/Messages.h"

#include "kernel/DefaultHandlers.h"
#include "kernel/ProcTokens.h"
#include "kernel/Threads.h"
#include "kernel/Timers.h"
#include "kernel/UsLayout.h"

#include <ce/errors.h>
#include <ce/keyboard.h>

#include <algorithm>
#include <cstring>

namespace ce::kernel {
namespace {

// The receiver's own copy of a WM_COPYDATA payload, kept for the length of the call only.
struct CopyData {
    COPYDATASTRUCT header{};
    std::vector<BYTE> bytes;
};

// Marks a call done even when the thread running it is ended halfway.
struct CallGuard {
    std::unique_lock<std::mutex>& lk;
    Thread& self;
    SentCall& call;
    LRESULT result = 0;
    // Runs on normal return and on unwinding alike. It takes the lock back first, because the
    // depth and the call record are shared, and so runSent returns with the lock held. A call cut
    // short reports 0, the initial result.
    ~CallGuard() {
        if (!lk.owns_lock()) lk.lock();
        --self.handlingSent;
        call.result = result;
        call.done = true;
    }
};

// A filter of -1 accepts only messages without a window. A window filter accepts that window and
// its descendants, found by climbing the parents. A range of 0 to 0 lets every message number
// through.
bool matches(const MSG& msg, HWND filter, UINT min, UINT max) {
    if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
        if (msg.hwnd != nullptr) return false;
    } else if (filter != nullptr && msg.hwnd != filter) {
        Window* w = window(msg.hwnd);
        while (w != nullptr && w->handle != filter) w = w->parent;
        if (w == nullptr) return false;
    }
    return (min == 0 && max == 0) || (msg.message >= min && msg.message <= max);
}

// Tests the timer as the WM_TIMER message it would become, so the range applies too: a filter for
// keys, 0x100 to 0x108, leaves out timers, whose message is 0x113.
bool timerMatches(const Timer& t, HWND filter, UINT min, UINT max) {
    MSG m{};
    m.hwnd = t.hwnd;
    m.message = WM_TIMER;
    return matches(m, filter, min, max);
}

// The wake-up test for GetMessageW, which has to agree with takeMessage: a source missing here
// could leave the thread asleep over a message it could take. Sent calls and the quit flag count
// whatever the filter says.
bool hasMessage(Thread& t, HWND filter, UINT min, UINT max) {
    if (!t.sent.empty() || t.quitPosted) return true;
    for (const auto& q : t.posted)
        if (matches(q.msg, filter, min, max)) return true;
    refreshTimers(t);
    for (const auto& timer : t.timers)
        if (timer.pending && timerMatches(timer, filter, min, max)) return true;
    return false;
}

// The earliest due time among the timers the filter accepts, used as the deadline of the wait:
// with timers due at 500 and 300 it gives 300, and with no matching timer nothing.
std::optional<Tick> nextTimerDue(Thread& t, HWND filter, UINT min, UINT max) {
    std::optional<Tick> due;
    for (const auto& timer : t.timers)
        if (timerMatches(timer, filter, min, max) && (!due || timer.due < *due)) due = timer.due;
    return due;
}

// Takes the next message for the thread in the device's order: sent messages first (handled here, never
// returned), then posted and input messages, then the quit message, then timers.
bool takeMessage(std::unique_lock<std::mutex>& lk, Thread& t, MSG& out, HWND filter, UINT min, UINT max,
                 bool remove) {
    while (!t.sent.empty()) runSent(lk, t);
    // The scan starts only after the sent calls have run, as runSent releases the lock and the
    // queue may change meanwhile. From here on the lock stays held, so the iterator remains valid.
    for (auto it = t.posted.begin(); it != t.posted.end(); ++it) {
        if (!matches(it->msg, filter, min, max)) continue;
        out = it->msg;
        if (remove) {
            // The thread's key state advances only when a key message is really taken; a peek that
            // leaves the message in the queue leaves the state alone too.
            if (it->keys) t.syncKeys = *it->keys;
            t.posted.erase(it);
        }
        return true;
    }
    // The filter is not consulted for the quit flag, so a caller that retrieves a narrow range
    // still learns of it. A peek without removal keeps it set for the next retrieval.
    if (t.quitPosted) {
        out = MSG{};
        out.message = WM_QUIT;
        out.wParam = static_cast<WPARAM>(t.quitCode);
        if (remove) t.quitPosted = false;
        return true;
    }
    refreshTimers(t);
    Timer* next = nullptr;
    // Among pending timers the lowest pendingOrder wins, whatever their place in the list.
    for (auto& timer : t.timers)
        if (timer.pending && timerMatches(timer, filter, min, max) &&
            (next == nullptr || timer.pendingOrder < next->pendingOrder))
            next = &timer;
    if (next == nullptr) return false;
    out = MSG{};
    out.hwnd = next->hwnd;
    out.message = WM_TIMER;
    out.wParam = next->id;
    // DispatchMessageW reads the timer's procedure back from lParam.
    out.lParam = reinterpret_cast<LPARAM>(next->proc);
    out.time = tickCount();
    // Only the pending mark is cleared; the timer itself stays in the list.
    if (remove) next->pending = false;
    return true;
}

// What a waiting GetMessage is looking for.
struct Filter {
    Thread* thread;
    HWND hwnd;
    UINT min;
    UINT max;
};

bool validFilter(HWND filter) {
    return filter == nullptr || filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) ||
           window(filter) != nullptr;
}

// The commands a window is given, for the trace: WM_COPYDATA with its code and size, and WM_CLOSE.
void traceCommand(const Window& w, UINT message, LPARAM lParam) {
    if (!tracing() || (message != WM_COPYDATA && message != WM_CLOSE)) return;
    std::string line = message == WM_CLOSE ? "close" : "copydata";
    if (message == WM_COPYDATA) {
        // The pointer belongs to the sender, and just its header is read here, not the payload.
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        line += cds == nullptr
                    ? " code=- bytes=-"
                    : " code=" + std::to_string(cds->dwData) + " bytes=" + std::to_string(cds->cbData);
    }
    addTrace(line + " class=" + traceText(w.cls->name) + " -> " +
             hex(reinterpret_cast<std::uintptr_t>(w.handle)));
}

} // namespace

LRESULT callProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The stored value may not be directly callable, so it is resolved first; one that resolves to
    // null makes the call yield 0.
    WNDPROC p = procFromValue(reinterpret_cast<LONG_PTR>(proc));
    return p != nullptr ? p(hwnd, message, wParam, lParam) : 0;
}

// Needs the lock held and at least one queued call. The local shared pointer keeps the record
// alive after it leaves the queue, even if the sender has stopped waiting.
void runSent(std::unique_lock<std::mutex>& lk, Thread& self) {
    auto call = self.sent.front();
    self.sent.pop_front();
    ++self.handlingSent;
    // Built after the depth is raised and before the lock is released, so that its destructor
    // balances both however the call ends.
    CallGuard guard{lk, self, *call};
    lk.unlock();
    guard.result = call->call();
}

LRESULT callOnThread(std::unique_lock<std::mutex>& lk, Thread& self, Thread& receiver,
                     std::function<LRESULT()> fn) {
    if (receiver.state == ThreadState::Exited) return 0;
    auto call = std::make_shared<SentCall>();
    call->call = std::move(fn);
    receiver.sent.push_back(call);
    // While it waits, the sender runs calls sent to itself. If A sends to B and B's procedure
    // sends back to A, A must answer that inner call before B can finish the outer one; otherwise
    // both would wait forever.
    while (!call->done) {
        if (!self.sent.empty()) {
            runSent(lk, self);
            continue;
        }
        // A wait that fails gives up with 0. The receiver may still hold the record in its queue,
        // which is why the record is shared and not kept on this stack.
        if (!waitUntil(lk, self, [&] { return call->done || !self.sent.empty(); })) return 0;
    }
    return call->result;
}

LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Window* w = window(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Thread* me = self();
    if (me == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return 0;
    }
    traceCommand(*w, message, lParam);
    if (w->thread.get() == me) {
        WNDPROC proc = w->proc;
        lk.unlock();
        return callProcedure(proc, hwnd, message, wParam, lParam);
    }
    std::shared_ptr<CopyData> copy;
    if (message == WM_COPYDATA && lParam != 0) {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The receiver is given a copy whose lpData points into its own bytes. The lambda below
        // captures it, so it lasts as long as the queued call, even when the sender returns early.
        copy = std::make_shared<CopyData>();
        copy->header = *cds;
        if (cds->cbData != 0 && cds->lpData != nullptr) {
            copy->bytes.resize(cds->cbData);
            std::memcpy(copy->bytes.data(), cds->lpData, cds->cbData);
            copy->header.lpData = copy->bytes.data();
        } else {
            copy->header.lpData = nullptr;
        }
        lParam = reinterpret_cast<LPARAM>(&copy->header);
    }
    // This reference keeps the receiving thread's record alive should the window be destroyed
    // during the wait.
    auto receiver = w->thread;
    return callOnThread(lk, *me, *receiver, [hwnd, message, wParam, lParam, copy]() -> LRESULT {
        WNDPROC proc = nullptr;
        {
            std::lock_guard inner(state().mutex);
            // The window is looked up again when the receiver gets to the call: it may have been
            // destroyed since, which yields 0, or been given another procedure.
            Window* target = window(hwnd);
            if (target == nullptr) return 0;
            proc = target->proc;
        }
        return callProcedure(proc, hwnd, message, wParam, lParam);
    });
}

// Needs the lock held. The time is stamped here over whatever the caller put in the message, and
// the message is queued before the scheduler dispatches.
void post(Thread& thread, const MSG& msg, std::shared_ptr<const KeyState> keys) {
    QueuedMessage q;
    q.msg = msg;
    q.msg.time = tickCount();
    q.keys = std::move(keys);
    thread.posted.push_back(std::move(q));
    state().scheduler.dispatch();
}

// Removes at most one message, the frontmost for exactly this window; unlike a retrieval filter,
// it does not include child windows.
bool dropPosted(HWND hwnd, UINT message) {
    std::lock_guard lk(state().mutex);
    Window* w = window(hwnd);
    if (w == nullptr) return false;
    auto& queue = w->thread->posted;
    auto it = std::find_if(queue.begin(), queue.end(),
                           [&](const QueuedMessage& q) { return q.msg.hwnd == hwnd && q.msg.message == message; });
    if (it == queue.end()) return false;
    queue.erase(it);
    return true;
}

} // namespace ce::kernel

using namespace ce::kernel;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return sendMessage(hwnd, message, wParam, lParam);
}

BOOL InSendMessage() {
    std::lock_guard lk(state().mutex);
    return self() != nullptr && self()->handlingSent > 0 ? TRUE : FALSE;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    MSG msg{hwnd, message, wParam, lParam, 0, {0, 0}};
    if (hwnd == nullptr) {
        // Without a window the message goes to the caller's own queue, which a host thread unknown
        // to the device does not have.
        if (self() == nullptr) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
        post(*self(), msg);
        return TRUE;
    }
    Window* w = window(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    traceCommand(*w, message, lParam);
    post(*w->thread, msg);
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    auto it = s.scheduler.threads().find(threadId);
    if (it == s.scheduler.threads().end() || it->second->state == ThreadState::Exited) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    // Such a message has no window, so a retrieval filtered by a window passes over it, while a
    // null filter or -1 finds it.
    post(*it->second, MSG{nullptr, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    std::lock_guard lk(state().mutex);
    if (Thread* me = self()) {
        // A flag and not a queue entry, so messages posted later are still retrieved before the
        // quit. A second call replaces the exit code.
        me->quitPosted = true;
        me->quitCode = exitCode;
    }
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread* me = self();
    if (me == nullptr || msg == nullptr || !validFilter(hwnd)) {
        SetLastError(me == nullptr ? ERROR_INVALID_THREAD_ID
                     : msg == nullptr ? ERROR_INVALID_PARAMETER
                                      : ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // Waking does not promise a message: the cause may have been a sent call, which takeMessage
    // runs without returning anything, and then the thread goes back to waiting.
    for (;;) {
        if (takeMessage(lk, *me, *msg, hwnd, filterMin, filterMax, true)) return msg->message != WM_QUIT;
        // The filter stays on this stack while the thread waits; the waits point at it, small enough to
        // be kept without an allocation each time the thread goes to sleep.
        const Filter filter{me, hwnd, filterMin, filterMax};
        Wait w;
        w.ready = [&filter] { return hasMessage(*filter.thread, filter.hwnd, filter.min, filter.max); };
        w.deadline = [&filter] { return nextTimerDue(*filter.thread, filter.hwnd, filter.min, filter.max); };
        // A wait that fails ends the caller's message loop with a made-up WM_QUIT carrying exit
        // code 0.
        if (!s.scheduler.block(lk, *me, std::move(w))) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            return FALSE;
        }
    }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread* me = self();
    if (me == nullptr || msg == nullptr || !validFilter(hwnd)) {
        SetLastError(me == nullptr ? ERROR_INVALID_THREAD_ID : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (takeMessage(lk, *me, *msg, hwnd, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0)) return TRUE;
    // A thread that polls must not keep the one CPU from the threads it waits for.
    s.scheduler.yield(lk, *me);
    // The second look finds what other threads posted or sent during the yield; after it the call
    // returns without waiting.
    return takeMessage(lk, *me, *msg, hwnd, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0);
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr) return 0;
    std::unique_lock lk(state().mutex);
    // A timer with a procedure calls it, with or without a window.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto timerProc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // The procedure receives the time of the dispatch, not the time stored in the message.
        DWORD now = tickCount();
        lk.unlock();
        timerProc(msg->hwnd, WM_TIMER, msg->wParam, now);
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    Window* w = window(msg->hwnd);
    // A window's procedure runs only on the thread that owns the window, so a message dispatched
    // elsewhere is refused.
    if (w == nullptr || w->thread.get() != self()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WNDPROC proc = w->proc;
    lk.unlock();
    // The filter runs without the lock and ahead of the procedure; when it returns true, the
    // message counts as handled.
    if (auto filter = dispatchFilter(); filter != nullptr && filter(*msg)) return 0;
    return callProcedure(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
    std::lock_guard lk(state().mutex);
    Thread* me = self();
    if (me == nullptr) return FALSE;
    // Uses the key state stored when the key message was taken, not the present one, so a Shift
    // released since then still counts as down for this key.
    auto c = usLayoutCharacter(static_cast<BYTE>(msg->wParam), me->syncKeys);
    if (!c) return FALSE;
    QueuedMessage q;
    // The character keeps the time and position of its key, which post would have restamped. It
    // carries no key state, so retrieving it leaves syncKeys as the key set them.
    q.msg = MSG{msg->hwnd, WM_CHAR, *c, msg->lParam, msg->time, msg->pt};
    // The character comes before anything queued after its key, as the next message retrieved.
    me->posted.push_front(std::move(q));
    return TRUE;
}
