/*
 * Carries key transitions from one queue through the low-level keyboard hooks to the thread of the
 * window that takes the keys. Hardware and injected keys both enter that queue, and the input
 * thread handles them one at a time. An event first visits the hooks; if none swallows it, it
 * returns to the front of the queue marked as hooked, and its second turn updates the key table
 * and posts the message. Characters from PostKeybdMessage skip the queue and the hooks. The queue,
 * hook list and key table live in the device state and are guarded by its mutex.
 */
#include "kernel/Input.h"

#include "kernel/Messages.h"
#include "kernel/Threads.h"
#include "kernel/WindowManager.h"

#include <ce/errors.h>
#include <ce/keyboard.h>

namespace ce::kernel {
namespace {

// lParam bits of WM_KEYDOWN and WM_KEYUP.
constexpr LPARAM KEY_REPEAT_ONE = 1;
constexpr int KEY_SCAN_SHIFT = 16;
constexpr LPARAM KEY_WAS_DOWN = LPARAM{1} << 30;
constexpr LPARAM KEY_RELEASED = LPARAM{1} << 31;

// Keys whose presses switch a state on and off.
bool isLockKey(BYTE vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

std::string transition(const InputEvent& e) { return e.up ? "up" : "down"; }

// Expects the mutex to be held. GetForegroundKeyboardTarget applies the same rule but locks for
// itself, so it cannot be called from here.
HWND keyboardTarget() {
    auto& s = state();
    return s.focus != nullptr ? s.focus : s.foreground;
}

// The event reaches the application: the key state changes and the focus window's thread gets the message.
void deliver(const InputEvent& e) {
    auto& s = state();
    BYTE& key = s.input.keys[e.vk];
    // Read before the table changes, because both the lock-key toggle and the message's
    // previous-state bit depend on it.
    bool wasDown = (key & KEY_DOWN) != 0;
    if (e.up) {
        key &= static_cast<BYTE>(~KEY_DOWN);
    } else {
        // Only the first press toggles: Caps Lock down, repeated down, then up flips the state
        // once.
        if (!wasDown && isLockKey(e.vk)) key ^= KEY_TOGGLED;
        key |= KEY_DOWN;
    }
    // The Help key asks the program in front for help instead of typing anything.
    if (e.vk == VK_HELP) {
        // The key table is already updated at this point. Only the press asks for help, and it
        // goes to the foreground window rather than the focus.
        if (e.up) return;
        Window* front = window(s.foreground);
        if (front == nullptr) {
            if (tracing()) addTrace("key down vk=" + hex(e.vk, 2) + " -> nowhere");
            return;
        }
        post(*front->thread, MSG{s.foreground, WM_HELP, 0, 0, 0, {0, 0}});
        if (tracing()) addTrace("help -> " + hex(reinterpret_cast<std::uintptr_t>(s.foreground)));
        return;
    }
    HWND target = keyboardTarget();
    Window* w = window(target);
    if (w == nullptr) {
        if (tracing()) addTrace("key " + transition(e) + " vk=" + hex(e.vk, 2) + " -> nowhere");
        return;
    }
    // For scan code 0x1E the low 32 bits are 0x001E0001 on the first press, 0x401E0001 on a repeat
    // and 0xC01E0001 on release.
    LPARAM lParam = KEY_REPEAT_ONE | (static_cast<LPARAM>(e.scan) << KEY_SCAN_SHIFT);
    if (wasDown || e.up) lParam |= KEY_WAS_DOWN;
    if (e.up) lParam |= KEY_RELEASED;
    MSG msg{target, e.up ? WM_KEYUP : WM_KEYDOWN, e.vk, lParam, 0, {0, 0}};
    // The message carries its own copy of the table as it stands after this transition, so later
    // keys cannot alter it.
    post(*w->thread, msg, std::make_shared<const KeyState>(s.input.keys));
    if (tracing())
        addTrace("key " + transition(e) + " vk=" + hex(e.vk, 2) + " -> " +
                 hex(reinterpret_cast<std::uintptr_t>(target)));
}

// Called with the mutex held through lk. An event passes through here twice unless a hook swallows
// it: once for the hooks, once for delivery.
void processEvent(std::unique_lock<std::mutex>& lk, Thread& me, const InputEvent& e) {
    auto& s = state();
    if (e.hooked) {
        deliver(e);
        return;
    }
    KBDLLHOOKSTRUCT record{e.vk, e.scan, (e.up ? LLKHF_UP : 0u) | (e.injected ? LLKHF_INJECTED : 0u),
                           tickCount(), static_cast<DWORD>(e.extraInfo)};
    WPARAM message = e.up ? WM_KEYUP : WM_KEYDOWN;
    bool swallowed = false;
    std::vector<InputEvent> injected;
    // Iterates over a copy, because a hook procedure may install or remove hooks while it runs.
    auto hooks = s.input.hooks;
    for (const Hook& hook : hooks) {
        bool installed = false;
        // The live list decides whether a copied hook still counts, so one removed by an earlier
        // hook is skipped. One installed meanwhile is not called for this event.
        for (const Hook& h : s.input.hooks) installed = installed || h.handle == hook.handle;
        if (!installed || hook.thread->state == ThreadState::Exited) continue;
        // These two fields let keybd_event recognise a call made by the hook's own thread during
        // this call and collect its events in `injected`.
        s.input.hookThread = hook.thread.get();
        s.input.injectedDuringCall = &injected;
        LRESULT answer = callOnThread(lk, me, *hook.thread, [proc = hook.proc, message, record]() mutable {
            return proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&record));
        });
        s.input.hookThread = nullptr;
        // Must be cleared before this function returns, as it points to a local vector.
        s.input.injectedDuringCall = nullptr;
        if (tracing())
            addTrace("hook " + transition(e) + " vk=" + hex(e.vk, 2) + " flags=" + hex(record.flags, 2) +
                     " process=" + hex(hook.thread->process->id) + " -> " +
                     (answer != 0 ? "swallow" : "pass"));
        // A nonzero answer stops the older hooks from seeing the event and keeps it from deliver,
        // so the key table does not change either. Events injected so far are still queued.
        if (answer != 0) {
            swallowed = true;
            break;
        }
    }
    // What the hook injected goes through the hooks next, in order, and reaches the application before the
    // event that let it in. The events wait at the front of the queue rather than being handled here, so a
    // chain of injections, however long, is handled one event after another and never by nesting.
    auto& queue = s.input.queue;
    if (!swallowed) {
        InputEvent delivery = e;
        delivery.hooked = true;
        queue.push_front(delivery);
    }
    // Inserted after the push above so as to land before it: if the hook injects X and Y while
    // passing A, the queue starts X, Y, A.
    queue.insert(queue.begin(), injected.begin(), injected.end());
}

} // namespace

// Each branch starts the loop again, so sent messages are answered first, then activation
// requests, and a key is taken only when neither is waiting.
DWORD inputThreadMain() {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread& me = *self();
    for (;;) {
        // Messages sent to the desktop window, which this thread owns, get their default answer.
        if (!me.sent.empty()) {
            runSent(lk, me);
            continue;
        }
        if (!me.posted.empty()) {
            // A request to bring the frontmost remaining window forward.
            me.posted.clear();
            // activateNext locks the mutex itself, so it has to be free during the call. Several
            // waiting requests have been merged into one by the clear.
            lk.unlock();
            activateNext(nullptr);
            lk.lock();
            continue;
        }
        if (!s.input.queue.empty()) {
            // Copied and popped before processing, because processEvent puts events at the front
            // of this same queue.
            InputEvent e = s.input.queue.front();
            s.input.queue.pop_front();
            processEvent(lk, me, e);
            continue;
        }
        // The condition names all three sources handled above; one left out would not end the
        // wait. A false answer ends the thread.
        if (!waitUntil(lk, me, [&] { return !s.input.queue.empty() || !me.posted.empty() || !me.sent.empty(); }))
            return 0;
    }
}

// Takes no lock itself, unlike keybd_event, so the caller must hold the state mutex.
void pushHardwareKey(BYTE vk, BYTE scan, bool up) {
    InputEvent e;
    e.vk = vk;
    e.scan = scan;
    e.up = up;
    state().input.queue.push_back(e);
    state().scheduler.dispatch();
}

void removeThreadHooks(Thread& thread) {
    std::erase_if(state().input.hooks, [&](const Hook& h) { return h.thread.get() == &thread; });
}

} // namespace ce::kernel

using namespace ce::kernel;

// Only WH_KEYBOARD_LL is accepted, and the module and thread arguments are ignored. The procedure
// later runs on the thread that installed it, which must therefore be a device thread.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    if (idHook != WH_KEYBOARD_LL || proc == nullptr || self() == nullptr) {
        SetLastError(self() == nullptr ? ERROR_INVALID_THREAD_ID : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Each refused installation uses up one of the requested failures, and only calls with valid
    // arguments count.
    if (s.input.failInstalls > 0) {
        --s.input.failInstalls;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Hook hook;
    hook.handle = reinterpret_cast<HHOOK>(s.input.nextHook);
    // The step gives successive hooks different handles, which is what removal and the check in
    // processEvent match on.
    s.input.nextHook += 4;
    hook.proc = proc;
    hook.thread = s.scheduler.threads().at(self()->id);
    // Inserting at the front makes the newest hook the first to be called.
    s.input.hooks.insert(s.input.hooks.begin(), hook);
    return hook.handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    auto removed = std::erase_if(s.input.hooks, [&](const Hook& h) { return h.handle == hook; });
    if (removed == 0) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// processEvent walks the hooks itself, so nothing is chained here; a procedure that returns this 0
// lets the event go on to the next hook.
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extraInfo) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    if (!s.booted) return;
    InputEvent e;
    e.vk = vk;
    e.scan = scan;
    e.up = (flags & KEYEVENTF_KEYUP) != 0;
    e.injected = true;
    e.keybdFlags = flags;
    e.extraInfo = extraInfo;
    if (tracing()) addTrace("inject " + transition(e) + " vk=" + hex(vk, 2) + " flags=" + hex(flags, 1));
    // Only the thread whose hook is being called right now has its events placed ahead of the
    // event in progress; others join the back of the queue.
    if (s.input.injectedDuringCall != nullptr && self() == s.input.hookThread)
        s.input.injectedDuringCall->push_back(e);
    else
        s.input.queue.push_back(e);
    s.scheduler.dispatch();
}

// Posts one WM_CHAR per character straight to the target's thread, without touching the key table.
// vk serves only the trace.
BOOL PostKeybdMessage(HWND hwnd, UINT vk, UINT keyStateFlags, UINT count, const UINT* shiftStates,
                      const UINT* characters) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    HWND target = hwnd == HWND_FOCUS_TARGET ? keyboardTarget() : hwnd;
    Window* w = window(target);
    if (w == nullptr || (count > 0 && characters == nullptr)) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (UINT i = 0; i < count; ++i) {
        // With shiftStates each character has its own flags; without it keyStateFlags applies to
        // them all.
        UINT flags = shiftStates != nullptr ? shiftStates[i] : keyStateFlags;
        MSG msg{target, WM_CHAR, static_cast<WCHAR>(characters[i]), static_cast<LPARAM>(flags), 0, {0, 0}};
        post(*w->thread, msg);
        if (tracing())
            addTrace("char " + hex(static_cast<WCHAR>(characters[i]), 4) + " vk=" + hex(vk & 0xFF, 2) +
                     " flags=" + hex(flags, 2) + " -> " + hex(reinterpret_cast<std::uintptr_t>(target)));
    }
    return TRUE;
}

// Reads the table that deliver maintains, so a swallowed key does not show. The cast keeps the
// index within a byte: 0x141 reads entry 0x41.
SHORT GetAsyncKeyState(int vk) {
    std::lock_guard lk(state().mutex);
    return (state().input.keys[static_cast<BYTE>(vk)] & KEY_DOWN) != 0 ? static_cast<SHORT>(0x8000) : 0;
}

UINT GetAsyncShiftFlags(UINT vk) {
    std::lock_guard lk(state().mutex);
    const auto& keys = state().input.keys;
    BYTE key = keys[static_cast<BYTE>(vk)];
    UINT flags = 0;
    if ((key & KEY_DOWN) != 0) flags |= KeyStateDownFlag;
    if ((key & KEY_TOGGLED) != 0) flags |= KeyStateToggledFlag;
    // Caps Lock is reported whatever key was asked about: a held Shift with Caps Lock on gives
    // 0x08000080.
    if ((keys[VK_CAPITAL] & KEY_TOGGLED) != 0) flags |= KeyShiftCapitalFlag;
    return flags;
}

// Reads the calling thread's own key table rather than the live one, and gives 0 outside a device
// thread. A key both down and toggled yields 0x8001, which is negative as a SHORT.
SHORT GetKeyState(int vk) {
    std::lock_guard lk(state().mutex);
    if (self() == nullptr) return 0;
    BYTE key = self()->syncKeys[static_cast<BYTE>(vk)];
    int value = ((key & KEY_DOWN) != 0 ? 0x8000 : 0) | ((key & KEY_TOGGLED) != 0 ? 1 : 0);
    return static_cast<SHORT>(value);
}
