/*
 * Boots, drives and ends the one device of the host process, working on the kernel state that
 * state() shares and its mutex guards. Booting resets that state, starts the input thread and
 * desktop, runs the boot steps and, with a real clock, starts a timekeeper thread; shutdown ends
 * the threads before it resets the state again. Calls that wait for the device go through offCpu,
 * which takes an attached caller off the CPU so that the device's threads can have it. Window
 * queries copy under the lock and describe the copies afterwards, with the CPU still held.
 */
#include "kernel/Device.h"

#include "core/HandleTable.h"
#include "core/Inspect.h"
#include "core/Modules.h"
#include "kernel/Input.h"
#include "kernel/Loader.h"
#include "kernel/Memory.h"
#include "kernel/Threads.h"
#include "kernel/WindowManager.h"
#include "storage/Storage.h"
#include "storage/TextCodec.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/keyboard.h>
#include <ce/memory.h>
#include <ce/shellfolders.h>

#include <algorithm>

#include <mutex>
#include <stdexcept>

namespace ce::kernel {
namespace {

// The device's own process: its thread runs the input queue and owns the desktop window.
constexpr char16_t SYSTEM_PROCESS_PATH[] = u"\\Windows\\gwes.exe";

// Held by boot while the steps run, and not recursive, so a step must not call addBootStep itself.
std::mutex bootStepsMutex;
std::vector<std::function<void()>>& bootSteps() {
    // Built on first use, so that static initialisers in other files can register steps in
    // whatever order the files are initialised.
    static std::vector<std::function<void()>> steps;
    return steps;
}

// The tree is read by people and pages: a lone surrogate in a title shows as U+FFFD instead of failing.
std::string utf8(std::u16string_view s) {
    return ce::storage::toUtf8(ce::storage::withoutLoneSurrogates(s)).value_or(std::string());
}

// Called with the state lock held: at boot before the first process exists, and at shutdown with
// no clock.
void resetState(Clock* clock, DWORD tickCountAtBoot, const BootOptions& options = {}) {
    auto& s = state();
    s.scheduler.setClock(clock);
    s.tickBase = tickCountAtBoot;
    s.hostCore = -1;
    s.nextId = 0x40;
    s.processes.clear();
    s.system.reset();
    s.windows.clear();
    s.nextWindow = 0x10010;
    s.desktop = nullptr;
    s.classes.clear();
    s.foreground = nullptr;
    s.focus = nullptr;
    s.input = Input{};
    // The clipboard owns its text block, and the assignment below would lose the only pointer to
    // it here.
    if (s.clipboard.text != nullptr) LocalFree(s.clipboard.text);
    s.clipboard = Clipboard{};
    s.trace = Trace{};
    s.trace.on = options.trace;
    // At least one line is kept: a limit of 0 becomes 1, and no limit at all takes TRACE_LIMIT.
    s.trace.limit = std::max<std::size_t>(options.traceLimit.value_or(TRACE_LIMIT), 1);
    forgetProcessLibraries();
}

// Takes the state lock itself, so it must be called without it. A host thread that is no device
// thread has no calling program and gets nothing for nullptr.
std::optional<std::u16string> resolveModule(HMODULE module) {
    auto& s = state();
    std::lock_guard lk(s.mutex);
    if (module == nullptr) {
        if (self() == nullptr) return std::nullopt;
        return self()->process->path;
    }
    // On the device a process id passed as the module names that process.
    auto value = reinterpret_cast<std::uintptr_t>(module);
    // A wider value is not tried as an id, because the cast would cut it down: 0x100000040 would
    // become 0x40 and could match a process. An id that is unknown or has exited falls through to
    // the module lookup.
    if (value <= 0xFFFFFFFFu) {
        auto it = s.processes.find(static_cast<DWORD>(value));
        if (it != s.processes.end() && !it->second->exited) return it->second->path;
    }
    return modulePath(module);
}

// A snapshot of one window, taken with the lock held, described afterwards without it.
struct WindowSnapshot {
    // Handle and class name are kept beside the fields because the describer is called with them
    // once the lock is gone.
    HWND handle;
    std::u16string cls;
    nlohmann::json fields;
    std::vector<WindowSnapshot> children;
};

// Needs the lock, since it follows window, thread and process pointers. Recurses through the
// children, so one call copies a whole subtree.
WindowSnapshot snapshot(const Window& w) {
    auto& s = state();
    WindowSnapshot out{w.handle, w.cls->name, {}, {}};
    POINT origin = clientOrigin(&w);
    bool visible = true;
    // A window counts as visible only when it and every ancestor have WS_VISIBLE; a shown button
    // in a hidden dialog reports false.
    for (const Window* x = &w; x != nullptr; x = x->parent) visible = visible && (x->style & WS_VISIBLE) != 0;
    auto& f = out.fields;
    f["handle"] = reinterpret_cast<std::uintptr_t>(w.handle);
    f["class"] = utf8(w.cls->name);
    f["title"] = utf8(w.title);
    f["style"] = w.style;
    f["exStyle"] = w.exStyle;
    f["id"] = reinterpret_cast<std::uintptr_t>(w.menu);
    // Only the size comes from w.rect, the corner from the origin above: a 100 by 20 window with
    // its origin at (30, 40) gives 30, 40, 130, 60.
    f["rect"] = {origin.x, origin.y, origin.x + (w.rect.right - w.rect.left), origin.y + (w.rect.bottom - w.rect.top)};
    f["visible"] = visible;
    f["enabled"] = (w.style & WS_DISABLED) == 0;
    f["focus"] = s.focus == w.handle;
    f["foreground"] = s.foreground == w.handle;
    f["process"] = w.thread->process->id;
    f["processPath"] = utf8(w.thread->process->path);
    f["thread"] = w.thread->id;
    // The caret belongs to the thread, so it is reported only on the window that it stands in.
    if (w.thread->caret && w.thread->caret->hwnd == w.handle) {
        const Caret& c = *w.thread->caret;
        f["caret"] = {{"x", c.pos.x}, {"y", c.pos.y}, {"width", c.width}, {"height", c.height},
                      {"visible", c.hideLevel == 0}};
    }
    // The window's running timers, for a front end that shows how long a wait has left: each with its
    // identifier, period and next due time on the device clock (GetTickCount's milliseconds since boot).
    nlohmann::json timers = nlohmann::json::array();
    // Timers are listed per thread; those of its other windows, or of no window, are passed over.
    for (const Timer& t : w.thread->timers)
        if (t.hwnd == w.handle) timers.push_back({{"id", t.id}, {"period", t.period}, {"due", t.due}});
    if (!timers.empty()) f["timers"] = std::move(timers);
    for (const Window* child : w.children) out.children.push_back(snapshot(*child));
    return out;
}

// Runs without the state lock but with the CPU held by the caller, so that describers can read the
// live window while no device thread changes it.
nlohmann::json describeSnapshot(WindowSnapshot& w) {
    nlohmann::json state = nlohmann::json::object();
    ce::inspect::describe(w.cls, w.handle, state);
    w.fields["state"] = std::move(state);
    nlohmann::json children = nlohmann::json::array();
    for (auto& c : w.children) children.push_back(describeSnapshot(c));
    w.fields["children"] = std::move(children);
    return w.fields;
}

} // namespace

// The step stays in the list and runs again on each later boot; one added after a boot has run its
// steps waits for the next.
void addBootStep(std::function<void()> step) {
    std::lock_guard lock(bootStepsMutex);
    bootSteps().push_back(std::move(step));
}

Device::Device(const BootOptions& options) : options_(options) {
    // A RealClock counts from its construction, so the time spent on the rest of the boot is
    // already part of its ticks.
    if (options.clock == ClockKind::Virtual) clock_ = std::make_unique<VirtualClock>();
    else clock_ = std::make_unique<RealClock>();
}

std::unique_ptr<Device> Device::boot(const BootOptions& options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Device> {
        if (error != nullptr) *error = std::move(why);
        return nullptr;
    };
    auto& s = state();
    {
        std::lock_guard lk(s.mutex);
        if (s.booted) return fail("a device is already running in this process");
    }
    // The constructor is private, which rules out make_unique. From here on a failed return
    // destroys the device and so runs shutdown.
    std::unique_ptr<Device> device(new Device(options));
    if (!options.root.empty()) {
        if (auto why = ce::storage::mount(options.root)) return fail(*why);
        // Set only once the mount has succeeded, so that shutdown after a failed mount does not
        // unmount.
        device->storageMounted_ = true;
    }
    {
        std::lock_guard lk(s.mutex);
        resetState(device->clock_.get(), options.tickCountAtBoot, options);
        // Read after resetState, which sets it to -1, and before the first device thread starts.
        s.hostCore = currentHostCore();
        s.system = createProcess(SYSTEM_PROCESS_PATH, nullptr);
        s.input.thread = startThread(s.system, [] { return inputThreadMain(); });
        createDesktop();
        s.booted = true;
    }
    ce::core::setModulePathResolver(resolveModule);
    {
        // The state lock is free here, so steps can call functions that take it. They run before
        // any StartUp program is launched.
        std::lock_guard lock(bootStepsMutex);
        for (auto& step : bootSteps()) step();
    }
    // A virtual clock needs no timekeeper, because advance moves it.
    if (options.clock == ClockKind::Real) {
        device->timekeeper_ = std::thread([d = device.get()] {
            auto& st = state();
            auto& real = static_cast<RealClock&>(*d->clock_);
            std::unique_lock lk(st.mutex);
            while (!d->stopTimekeeper_) {
                auto due = st.scheduler.earliestDeadline();
                // Both waits release the lock, and a notification ends them early. The deadline is
                // read afresh on each pass, so an earlier one that arrives meanwhile is honoured
                // after a notification.
                if (due) st.scheduler.clockChanged().wait_until(lk, real.wallTime(*due));
                else st.scheduler.clockChanged().wait(lk);
                st.scheduler.dispatch();
            }
        });
    }
    device->runUntilIdle();
    if (options.runStartUp && device->storageMounted_) device->runStartUp();
    return device;
}

void Device::runStartUp() {
    WCHAR folder[MAX_PATH];
    if (!SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, FALSE)) return;
    std::u16string prefix = std::u16string(folder) + u"\\";
    std::vector<std::u16string> shortcuts;
    // All names are gathered and the search is closed before anything starts, so a program that
    // changes the folder cannot disturb the listing.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((prefix + u"*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) shortcuts.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // A fixed order keeps boots alike whatever order the host lists the folder in.
    std::sort(shortcuts.begin(), shortcuts.end(),
              [](const auto& a, const auto& b) { return foldCase(a) < foldCase(b); });
    // A shortcut that names no registered program starts nothing, as a broken shortcut does at boot.
    for (const auto& name : shortcuts) startShortcut(prefix + name);
    runUntilIdle();
}

Device::~Device() { shutdown(); }

void Device::shutdown() {
    // Makes the destructor's call do nothing after an explicit shutdown.
    if (down_) return;
    down_ = true;
    auto& s = state();
    // These references keep the Thread objects alive after the scheduler lets go of them, until
    // their host threads are joined.
    std::vector<std::shared_ptr<Thread>> threads;
    {
        std::unique_lock lk(s.mutex);
        // A test shutting the device down from its attached thread leaves the device first, or the
        // threads being ended would never get the CPU.
        if (Thread* me = self(); me != nullptr && me->attached) {
            finishThread(*me, 0);
            setSelf(nullptr);
        }
        for (auto& [id, process] : s.processes) terminateProcess(*process, 0);
        s.scheduler.dispatch();
        for (auto& [id, t] : s.scheduler.threads()) threads.push_back(t);
        // Wait for every thread the device started to unwind; attached host threads detach themselves.
        std::condition_variable& idle = s.scheduler.clockChanged();
        idle.wait(lk, [&] {
            for (auto& t : threads)
                if (!t->attached && t->state != ThreadState::Exited) return false;
            return true;
        });
        // Set under the lock that the timekeeper holds when it tests the flag, then notified, so
        // the stop cannot slip in between its test and its wait.
        stopTimekeeper_ = true;
        s.scheduler.clockChanged().notify_all();
    }
    // Joined with the lock released: the timekeeper must take it again to leave its wait, and a
    // join under the lock would never end.
    if (timekeeper_.joinable()) timekeeper_.join();
    for (auto& t : threads)
        if (t->host.joinable()) t->host.join();
    ce::core::setModulePathResolver(nullptr);
    {
        std::lock_guard lk(s.mutex);
        s.booted = false;
        for (auto& t : threads) s.scheduler.remove(*t);
        // A process and its threads point at each other; the ended device lets go of both.
        for (auto& [id, process] : s.processes) process->threads.clear();
        // Comes after the loop above, because it empties the process map that the loop walks. The
        // clock goes to null since it is destroyed with this object.
        resetState(nullptr, 0);
    }
    // Follows the joins, so no thread that the device started is still using the files.
    if (storageMounted_) ce::storage::unmount();
    ce::core::HandleTable::instance().clear();
}

// Calls fn with the state lock held and hands it the lock, so that fn can wait on the device.
template <class F>
void Device::offCpu(F&& fn) const {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread* me = self();
    bool parked = me != nullptr && me->attached && s.scheduler.current() == me;
    // Without this the caller would count as running, and a wait for the device to be idle would
    // wait for the caller itself.
    if (parked) s.scheduler.park(*me);
    // A host thread from outside waits on the device's host core, where the thread that brings the device
    // to rest wakes it with a switch rather than across cores.
    HostCoreBinding visit;
    if (me == nullptr) visit.bind(s.hostCore);
    fn(lk);
    visit.undo();
    if (parked) s.scheduler.unpark(lk, *me);
}

// Only queues the transition; the input thread delivers it later, so a caller that wants to see
// the effect runs the device until idle first.
void Device::keyDown(BYTE vk, BYTE scan) {
    std::lock_guard lk(state().mutex);
    pushHardwareKey(vk, scan, false);
}

void Device::keyUp(BYTE vk, BYTE scan) {
    std::lock_guard lk(state().mutex);
    pushHardwareKey(vk, scan, true);
}

void Device::runUntilIdle() {
    offCpu([](std::unique_lock<std::mutex>& lk) { state().scheduler.waitIdle(lk); });
    joinEndedThreads();
}

// Takes the ended threads out under the lock but joins them without it, so that a thread still on
// its way out is not blocked by the join.
void Device::joinEndedThreads() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lk(state().mutex);
        ended = takeEndedHostThreads();
    }
    for (auto& host : ended) host.join();
}

void Device::advance(DWORD milliseconds) {
    if (!clock_->isVirtual()) throw std::logic_error("Device::advance needs the virtual clock");
    auto& clock = static_cast<VirtualClock&>(*clock_);
    offCpu([&](std::unique_lock<std::mutex>& lk) {
        auto& sched = state().scheduler;
        // Ticks have 64 bits, so the sum does not wrap with the 32-bit tick count of programs.
        Tick target = clock.now() + milliseconds;
        // Work already pending runs at the present tick, before time moves.
        sched.waitIdle(lk);
        sched.letTimePassUntil(target);
        sched.dispatch();
        sched.waitIdle(lk);
        sched.letTimePassUntil(std::nullopt);
        // The last deadline may fall short of the target: from 1000 with 250 to go and a last
        // timer at 1200, this takes the clock on to 1250.
        clock.set(target);
        sched.dispatch();
        sched.waitIdle(lk);
    });
    joinEndedThreads();
}

// The lock is needed because a virtual clock's tick is a plain field that advance writes under it.
Tick Device::now() const {
    std::lock_guard lk(state().mutex);
    return clock_->now();
}

// The new count is read under the same lock as the wait, so a run that follows is left for the
// next call. On a timeout `seen` stays as it was.
bool Device::waitForActivity(std::uint64_t& seen, std::chrono::milliseconds timeout) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    if (!s.scheduler.waitActivity(lk, seen, timeout)) return false;
    seen = s.scheduler.runs();
    return true;
}

DWORD Device::launch(const std::u16string& path, const std::u16string& commandLine, DWORD* error) {
    auto result = startProgram(path, commandLine);
    if (error != nullptr) *error = result.error;
    return result.processId;
}

bool Device::processRunning(DWORD processId) const {
    std::lock_guard lk(state().mutex);
    auto it = state().processes.find(processId);
    return it != state().processes.end() && !it->second->exited;
}

// Nothing means either still running or unknown; processRunning answers true only for the first.
std::optional<DWORD> Device::exitCode(DWORD processId) const {
    std::lock_guard lk(state().mutex);
    auto it = state().processes.find(processId);
    if (it == state().processes.end() || !it->second->exited) return std::nullopt;
    return it->second->exitCode;
}

nlohmann::json Device::windowTree() const {
    auto& s = state();
    std::vector<WindowSnapshot> tops;
    bool borrowed = false;
    {
        std::unique_lock lk(s.mutex);
        // Describers must see a still device: the reader holds the CPU while it reads.
        if (self() == nullptr || s.scheduler.current() != self()) {
            // A caller that already has the CPU skips this, and the flag keeps it from giving back
            // below what it did not borrow.
            s.scheduler.borrow(lk);
            borrowed = true;
        }
        // The desktop itself is left out; its children are the top level of the tree.
        if (s.desktop != nullptr)
            for (const Window* w : s.desktop->children) tops.push_back(snapshot(*w));
    }
    nlohmann::json tree = nlohmann::json::array();
    for (auto& w : tops) tree.push_back(describeSnapshot(w));
    if (borrowed) {
        std::lock_guard lk(s.mutex);
        s.scheduler.giveBack();
    }
    return tree;
}

std::vector<std::string> Device::trace() const {
    std::lock_guard lk(state().mutex);
    return traceLines(false);
}

// The dropped count goes too, or the next read would still report lines let go before the clear.
void Device::clearTrace() {
    std::lock_guard lk(state().mutex);
    state().trace.lines.clear();
    state().trace.dropped = 0;
}

std::vector<std::string> Device::takeTrace() {
    std::lock_guard lk(state().mutex);
    return traceLines(true);
}

std::u16string Device::clipboardText() const {
    std::lock_guard lk(state().mutex);
    HANDLE text = state().clipboard.text;
    auto size = localBlockSize(text);
    if (!size) return {};
    const auto* units = static_cast<const WCHAR*>(text);
    std::u16string out;
    // Stops at the first null or at the end of the block, so text without a terminator is not read
    // past: 8 bytes hold at most 4 units.
    for (std::size_t i = 0; i < *size / sizeof(WCHAR) && units[i] != 0; ++i) out += units[i];
    return out;
}

nlohmann::json Device::keyboardState() const {
    std::lock_guard lk(state().mutex);
    const auto& keys = state().input.keys;
    nlohmann::json down = nlohmann::json::array();
    for (std::size_t vk = 0; vk < keys.size(); ++vk)
        if ((keys[vk] & KEY_DOWN) != 0) down.push_back(vk);
    const auto toggled = [&](BYTE vk) { return (keys[vk] & KEY_TOGGLED) != 0; };
    return {{"down", std::move(down)},
            {"capsLock", toggled(VK_CAPITAL)},
            {"numLock", toggled(VK_NUMLOCK)},
            {"scrollLock", toggled(VK_SCROLL)},
            {"capital", toggled(VK_CAPITAL)}};
}

UINT Device::shiftFlags(BYTE vk) const { return GetAsyncShiftFlags(vk); }

// Replaces the count rather than adding to it: 2 and then 3 leaves 3, and 0 ends the failures.
void Device::failHookInstalls(int count) {
    std::lock_guard lk(state().mutex);
    state().input.failInstalls = count;
}

Device::AttachedThread Device::attach(const std::u16string& processPath) {
    auto& s = state();
    std::unique_lock lk(s.mutex);
    if (self() != nullptr) throw std::logic_error("this thread is a device thread already");
    HINSTANCE instance = nullptr;
    {
        // The mutex is not recursive, so it is let go around a call that may need it.
        lk.unlock();
        instance = GetModuleHandleW(processPath.c_str());
        lk.lock();
    }
    auto process = createProcess(processPath, instance);
    attachThread(lk, process);
    return AttachedThread(process->id);
}

Device::AttachedThread::~AttachedThread() {
    // A moved-from object has handed its attachment on and must not end the process.
    if (!attached_) return;
    auto& s = state();
    std::unique_lock lk(s.mutex);
    Thread* me = self();
    // Shutdown from this thread has detached it already.
    if (me == nullptr) return;
    if (s.scheduler.current() != me) s.scheduler.unpark(lk, *me);
    finishThread(*me, 0);
    setSelf(nullptr);
}

} // namespace ce::kernel
