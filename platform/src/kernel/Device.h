#pragma once

#include "kernel/Clock.h"
#include "kernel/Programs.h"

#include <ce/types.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ce::kernel {

enum class ClockKind { Virtual, Real };

struct BootOptions {
    // The host folder that holds the device's files and registry; empty boots without storage.
    std::filesystem::path root;
    ClockKind clock = ClockKind::Virtual;
    // GetTickCount at boot, so that a test can start the count just before it wraps.
    DWORD tickCountAtBoot = 0;
    // Run every shortcut in the StartUp folder once the device is up (with storage only).
    bool runStartUp = true;
    // Keep the trace (see Device::trace); a front end that never reads it saves the cost of its lines.
    bool trace = true;
    // How many of the newest trace lines are kept; nothing keeps the device's own 100000.
    std::optional<std::size_t> traceLimit = std::nullopt;
};

// Work that must happen on every boot before any program runs, such as registering the window classes
// of the controls. Registered once per host process, run in registration order.
void addBootStep(std::function<void()> step);

// The simulated device, for tests and front ends. One device per host process.
class Device {
public:
    // Boots the device, or answers nothing and the reason in `error` (the root in use by another device,
    // a device already running in this process ...).
    static std::unique_ptr<Device> boot(const BootOptions& options, std::string* error = nullptr);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Ends every process and releases the root. The destructor does it when it has not been done.
    void shutdown();

    // Hardware key transitions enter the input queue.
    void keyDown(BYTE vk, BYTE scan = 0);
    void keyUp(BYTE vk, BYTE scan = 0);

    // Lets the device run until every thread waits.
    void runUntilIdle();
    // Moves the virtual clock on, firing timers and waking sleepers as they fall due, in deadline order,
    // with the device run until idle at each; then runs until idle at the end.
    void advance(DWORD milliseconds);
    Tick now() const;
    // For front ends that redraw as the device changes: waits until the device has run since `seen` and
    // is idle again, then stores the new count in `seen`; false when nothing ran within the timeout.
    bool waitForActivity(std::uint64_t& seen, std::chrono::milliseconds timeout);

    // Starts a registered program as a new process; 0 and the error in `error` when it cannot.
    DWORD launch(const std::u16string& path, const std::u16string& commandLine = u"", DWORD* error = nullptr);
    bool processRunning(DWORD processId) const;
    std::optional<DWORD> exitCode(DWORD processId) const;

    // The windows, front to back, with their children: handle, class, title, style, exStyle, id,
    // rect (screen coordinates), visible, enabled, focus, foreground, process, processPath, thread, caret
    // (when the window owns its thread's caret), timers (when it has any running: id, period and the next
    // due time on the clock of now()) and state (the class describer's fields).
    nlohmann::json windowTree() const;
    // One line per hook call, injected event, delivered key and posted character, stamped with the
    // milliseconds since boot; the newest 100000 lines. When older lines were let go, the first line says
    // how many, stamped when the newest of them was written: "<tick> dropped N earlier lines".
    std::vector<std::string> trace() const;
    void clearTrace();
    // The lines since the last take (or clear), which leave the device's trace: for a front end that
    // follows the trace as it grows. The first line says how many were let go since, as in trace().
    std::vector<std::string> takeTrace();
    std::u16string clipboardText() const;
    // The keyboard as the device holds it, for a front end that shows the lock keys and modifiers:
    // {"down": [the virtual keys held, ascending], "capsLock", "numLock", "scrollLock": toggled on,
    // "capital": the capital state that GetAsyncShiftFlags reports (Caps Lock on)}.
    nlohmann::json keyboardState() const;
    // GetAsyncShiftFlags of a key, read from outside the device: KeyStateDownFlag (0x80) while it is
    // down, KeyStateToggledFlag (0x01) while toggled on, KeyShiftCapitalFlag (0x08000000) while Caps Lock
    // is on. The service takes its selection modifier as active when the flags masked with 0x08000080 are
    // not 0.
    UINT shiftFlags(BYTE vk) const;
    // The next `count` hook installations fail.
    void failHookInstalls(int count);

    // The calling host thread takes part in the device as the main thread of a new process, so that a
    // test can call the device's functions directly; detaches (ending that process) when destroyed.
    class AttachedThread {
    public:
        AttachedThread(AttachedThread&& other) noexcept : attached_(std::exchange(other.attached_, false)) {}
        AttachedThread& operator=(AttachedThread&&) = delete;
        ~AttachedThread();
        DWORD processId() const { return processId_; }

    private:
        friend class Device;
        explicit AttachedThread(DWORD processId) : processId_(processId) {}
        bool attached_ = true;
        DWORD processId_ = 0;
    };
    AttachedThread attach(const std::u16string& processPath);

private:
    explicit Device(const BootOptions& options);
    // Starts each shortcut of the StartUp folder, in the order of their names.
    void runStartUp();
    void joinEndedThreads();
    // Runs fn with the caller off the CPU when it is an attached device thread.
    template <class F>
    void offCpu(F&& fn) const;

    BootOptions options_;
    std::unique_ptr<Clock> clock_;
    bool storageMounted_ = false;
    bool down_ = false;
    std::thread timekeeper_;
    bool stopTimekeeper_ = false;
};

} // namespace ce::kernel
