#pragma once

#include "kernel/State.h"

#include <functional>
#include <optional>

namespace ce::kernel {

// With the lock held unless said otherwise.
std::shared_ptr<Process> createProcess(std::u16string path, HINSTANCE instance);
// Starts a device thread running body; it gets the CPU in its turn.
std::shared_ptr<Thread> startThread(const std::shared_ptr<Process>& process, std::function<DWORD()> body);
// The calling host thread joins the device as a thread of process; takes the CPU.
std::shared_ptr<Thread> attachThread(std::unique_lock<std::mutex>& lk, const std::shared_ptr<Process>& process);
// The running thread ends: its windows, timers, hooks and caret go, and its process ends with its main thread.
// Called on the host thread of `thread`, which gets back the host cores it had before it joined.
void finishThread(Thread& thread, DWORD exitCode);
// Takes the host threads of device threads that have ended, for the caller to join once it has let go of
// the lock, and forgets those threads in the scheduler; a device that runs for hours keeps no host
// threads for the threads of programs long gone.
std::vector<std::thread> takeEndedHostThreads();
// Every thread of the process is ended when it next waits.
void terminateProcess(Process& process, DWORD exitCode);

// Blocks the calling device thread until ready() holds or the deadline passes; false when it is being ended.
bool waitUntil(std::unique_lock<std::mutex>& lk, Thread& self, std::function<bool()> ready,
               std::optional<Tick> deadline = std::nullopt);
std::optional<Tick> deadlineAfter(DWORD milliseconds);

// Hooks the window manager and the keyboard install so that a thread's end cleans up their parts.
void destroyThreadWindows(Thread& thread);
void removeThreadHooks(Thread& thread);
void unregisterProcessClasses(Process& process);

} // namespace ce::kernel
