#pragma once

#include "kernel/Kernel.h"

#include <ce/keyboard.h>

#include <string>

namespace ce::kernel {

struct InputEvent {
    BYTE vk = 0;
    BYTE scan = 0;
    bool up = false;
    bool injected = false;
    DWORD keybdFlags = 0; // KEYEVENTF_* as injected
    ULONG_PTR extraInfo = 0;
    bool hooked = false; // has been through the hooks, which let it pass: only its delivery is left
};

struct Hook {
    HHOOK handle = nullptr;
    HOOKPROC proc = nullptr;
    std::shared_ptr<Thread> thread;
};

// The keyboard: the input queue, the low-level hooks and the device's key state.
struct Input {
    std::deque<InputEvent> queue;
    std::vector<Hook> hooks; // newest first
    std::uintptr_t nextHook = 0x30;
    int failInstalls = 0;
    KeyState keys{};
    // While a hook runs, the events its thread injects wait here: after the call they go to the front of the
    // queue, ahead of the delivery of the event that the call let pass, so they reach the application first.
    Thread* hookThread = nullptr;
    std::vector<InputEvent>* injectedDuringCall = nullptr;
    std::shared_ptr<Thread> thread; // the device's input thread
};

struct Clipboard {
    Thread* openBy = nullptr;
    HWND owner = nullptr;
    HANDLE text = nullptr; // a LocalAlloc block the clipboard owns
};

// A device that runs for hours keeps only the latest part of its trace.
inline constexpr std::size_t TRACE_LIMIT = 100000;

// The device's trace: the newest lines, and what was let go to keep them few.
struct Trace {
    bool on = true; // building the lines costs more than much of the work they describe
    std::size_t limit = TRACE_LIMIT;
    std::deque<std::string> lines;
    std::size_t dropped = 0; // lines let go before the oldest kept one
    Tick lastDropped = 0;    // when the newest of them was written
};

// Everything the device knows, behind one lock. Device threads take the lock only inside device calls and
// never while a program's code runs.
struct State {
    std::mutex mutex;
    Scheduler scheduler;
    bool booted = false;
    int hostCore = -1; // the host core the device's threads run on (see HostCore.h), -1 for any
    DWORD tickBase = 0;
    DWORD nextId = 0x40;

    std::map<DWORD, std::shared_ptr<Process>> processes;
    std::shared_ptr<Process> system;

    std::map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::uintptr_t nextWindow = 0x10010;
    Window* desktop = nullptr;
    std::vector<std::shared_ptr<WindowClass>> classes;
    HWND foreground = nullptr;
    HWND focus = nullptr;

    Input input;
    Clipboard clipboard;
    Trace trace;
};

State& state();
// Whether the device keeps a trace: callers build a line only when it does.
inline bool tracing() {
    return state().trace.on;
}
// The device thread the caller runs on, or nullptr for a host thread outside the device.
Thread* self();
void setSelf(Thread* thread);

// Lookups, with the lock held.
Window* window(HWND hwnd);
Window* topLevelOf(Window* w);
std::vector<Window*>& siblingsOf(Window* w);
DWORD newId();
// GetTickCount, with the lock held.
DWORD tickCount();
void addTrace(std::string line);
// The kept lines, after a first "<tick> dropped N earlier lines" when lines were let go; `take` empties
// the trace.
std::vector<std::string> traceLines(bool take);
std::string hex(std::uintmax_t value, int digits = 0);
// Device text (a path, a command line) as the trace shows it: UTF-8, '?' for what cannot be converted.
std::string traceText(std::u16string_view text);

// Text helpers shared by the window manager and the shell.
std::u16string foldCase(std::u16string_view s);
bool equalsNoCase(std::u16string_view a, std::u16string_view b);
std::u16string fromWide(LPCWSTR s);

} // namespace ce::kernel
