#pragma once

#include "core/KernelObject.h"
#include "kernel/Clock.h"
#include "kernel/HostCore.h"
#include "kernel/Scheduler.h"

#include <ce/messages.h>
#include <ce/windows.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ce::kernel {

struct Process;
struct Window;

using KeyState = std::array<BYTE, 256>;
inline constexpr BYTE KEY_DOWN = 0x80;
inline constexpr BYTE KEY_TOGGLED = 0x01;

// A call that one thread makes on another and waits for: a sent message or a hook call. The receiver runs
// it while it waits for messages; the record outlives either side.
struct SentCall {
    std::function<LRESULT()> call;
    LRESULT result = 0;
    bool done = false;
};

struct QueuedMessage {
    MSG msg{};
    // Key messages carry the key state of their moment, which TranslateMessage and GetKeyState read.
    std::shared_ptr<const KeyState> keys;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    Tick due = 0;
    TIMERPROC proc = nullptr;
    bool pending = false;
    std::uint64_t pendingOrder = 0;
};

struct Caret {
    HWND hwnd = nullptr;
    POINT pos{0, 0};
    int width = 0;
    int height = 0;
    int hideLevel = 1; // a new caret is hidden until ShowCaret
};

struct Thread {
    DWORD id = 0;
    std::shared_ptr<Process> process;
    ThreadState state = ThreadState::Ready;
    Wait wait;
    std::condition_variable cpu; // signalled when this thread is given the CPU
    // Set too when the thread is given the CPU, for a thread that watches for its turn without the lock.
    // It has a cache line of its own, so that watching it slows no other thread's work.
    struct alignas(64) CpuGiven {
        std::atomic<bool> value{false};
    } cpuGiven;
    bool watchForCpu = true; // whether the thread watches for its next turn before it sleeps
    HostCoreBinding hostCore; // the host thread runs on the device's host core while it is a device thread
    std::chrono::steady_clock::time_point givenAt; // when the thread was last given the CPU
    std::thread host;
    bool attached = false; // a host thread that joined the device (tests), not started by CreateThread
    bool terminating = false;
    DWORD exitCode = 0x103; // STILL_ACTIVE

    std::deque<QueuedMessage> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::optional<Caret> caret;
    KeyState syncKeys{};
    int handlingSent = 0; // depth of messages sent by other threads being handled
};

struct Process {
    DWORD id = 0;
    std::u16string path;
    HINSTANCE instance = nullptr;
    std::vector<std::shared_ptr<Thread>> threads;
    bool exited = false;
    DWORD exitCode = 0x103; // STILL_ACTIVE
};

// A kernel handle naming a thread or a process: signalled once it has ended.
struct ThreadObject final : core::KernelObject {
    std::shared_ptr<Thread> thread;
};
struct ProcessObject final : core::KernelObject {
    std::shared_ptr<Process> process;
};
struct EventObject final : core::KernelObject {
    bool manualReset = false;
    bool signalled = false;
};

struct WindowClass {
    std::u16string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr;
    DWORD ownerProcess = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{}; // in the parent's client coordinates (the screen's for top-level windows)
    Window* parent = nullptr; // nullptr for top-level windows, whose parent is the desktop
    Window* owner = nullptr;
    std::vector<Window*> children; // front to back
    std::shared_ptr<Thread> thread;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr; // a child's control id
    LONG_PTR userData = 0;
    std::map<int, LONG_PTR> extra; // window extra values by offset (DWL_MSGRESULT, DWL_DLGPROC, DWL_USER ...)
    std::vector<std::pair<std::u16string, HANDLE>> props;
    bool destroying = false;
};

} // namespace ce::kernel
