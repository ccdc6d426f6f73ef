#include "DeviceFixture.h"

#include "core/Inspect.h"
#include "kernel/State.h"

#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/modules.h>
#include <ce/shellexec.h>
#include <ce/shellfolders.h>
#include <ce/shortcuts.h>

#include <filesystem>

#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ce::kernel::test {
namespace {

constexpr char16_t SERVICE_PATH[] = u"\\Program Files\\Tapvane Lite\\TPVLServ.exe";
constexpr char16_t APP_PATH[] = u"\\Windows\\notes.exe";
constexpr char16_t VIEWER_PATH[] = u"\\Windows\\peghelp.exe";
// This is 0x10041, an id that the window's handler compares with the WPARAM of WM_TIMER.
constexpr UINT_PTR REPEAT_TIMER = 0x10000 + 'A';

std::u16string moduleFileName(HMODULE module) {
    WCHAR buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, buffer, MAX_PATH);
    return n != 0 ? std::u16string(buffer, n) : u"<none>";
}

// A small service: it hooks the keyboard, replaces 'A' by a bracketed Shift+'A' with a posted character,
// and taps 'B' from a timer 100 ms after each 'A'.
HWND serviceWindow = nullptr;
// A result other than 0 swallows the key, and 0 lets it pass on to the focus window.
LRESULT serviceHook(int, WPARAM message, LPARAM lParam) {
    const auto& e = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // Injected keys come through this hook as well. Those with code 0 are swallowed and the rest
    // pass; without this test the 'A' injected below would be replaced again and again.
    if (e.vkCode == 0 || (e.flags & LLKHF_INJECTED) != 0) return e.vkCode == 0;
    if (e.vkCode != 'A') return 0;
    if (message == WM_KEYDOWN) {
        // The key with code 0 opens and closes the sequence and never reaches the application.
        // Shift goes down before 'A' and up after it, so the character is a capital and the later
        // 'B' is not.
        keybd_event(0, 0, KEYEVENTF_SILENT, 0);
        keybd_event(VK_SHIFT, 0, KEYEVENTF_SILENT, 0);
        keybd_event('A', 0, KEYEVENTF_SILENT, 0);
        keybd_event('A', 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
        keybd_event(VK_SHIFT, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
        keybd_event(0, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
        UINT state = 0, c = u'!';
        PostKeybdMessage(HWND_FOCUS_TARGET, 0, 0, 1, &state, &c);
        // The hook gets no context argument, so the window for the timer comes from the global set
        // in serviceEntry.
        SetTimer(serviceWindow, REPEAT_TIMER, 100, nullptr);
    }
    // The release of the real 'A' is swallowed as well as its press; otherwise the application
    // would see a release without a press.
    return 1;
}

// The message loop runs both the window and its timer. WM_CLOSE falls through to DefWindowProcW,
// which destroys the window; WM_DESTROY then posts the quit message, the loop returns, and only
// after that is the hook removed.
int serviceEntry(HINSTANCE, LPCWSTR) {
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, serviceHook, nullptr, 0);
    serviceWindow = TestWindows::create([](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER && w == REPEAT_TIMER) {
            // A window timer repeats until it is killed, so this makes it fire once for each 'A'.
            KillTimer(h, w);
            keybd_event('B', 0, KEYEVENTF_SILENT, 0);
            keybd_event('B', 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
        }
        if (m == WM_DESTROY) PostQuitMessage(0);
        return std::nullopt;
    }, u"I'm hiding");
    runMessageLoop();
    UnhookWindowsHookEx(hook);
    return 0;
}

std::u16string typed;
// Collects in typed each character that reaches its window, which shows the result of hooks,
// injections and posted characters in the order of arrival.
int appEntry(HINSTANCE, LPCWSTR) {
    TestWindows::create([](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CHAR) typed += static_cast<char16_t>(w);
        return std::nullopt;
    }, u"Notes", WS_VISIBLE);
    runMessageLoop();
    return 0;
}

// Unlike DeviceTest, this fixture does not boot a device in SetUp: each test picks its options and
// moment, and some boot more than once. The program registry outlives a device, so it is cleared
// before and after each test.
class DeviceObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearPrograms();
        registerProgram(SERVICE_PATH, serviceEntry);
        registerProgram(APP_PATH, appEntry);
        typed.clear();
    }
    void TearDown() override { clearPrograms(); }

    std::unique_ptr<Device> boot(BootOptions options = {}) {
        std::string error;
        auto d = Device::boot(options, &error);
        EXPECT_TRUE(d) << error;
        return d;
    }
};

// Starts the application before the service, then taps A, C and A. Each tap takes 30 + 120 = 150
// ms of virtual time, so the service's 100 ms timer fires before the next key goes down. Returns
// the trace of the whole run.
std::vector<std::string> scriptedRun(Device& device, DWORD* serviceProcess = nullptr) {
    device.launch(APP_PATH);
    const DWORD service = device.launch(SERVICE_PATH);
    if (serviceProcess != nullptr) *serviceProcess = service;
    device.runUntilIdle();
    for (BYTE vk : {'A', 'C', 'A'}) {
        device.keyDown(vk);
        device.advance(30);
        device.keyUp(vk);
        device.advance(120);
    }
    return device.trace();
}

TEST_F(DeviceObjectTest, TheSameScriptedRunGivesTheSameTrace) {
    // The first device must be gone before the second boots, which the inner blocks see to. The
    // global typed outlives both and is emptied in between.
    std::vector<std::string> first, second;
    DWORD serviceProcess = 0;
    {
        auto device = boot();
        first = scriptedRun(*device, &serviceProcess);
    }
    // The posted '!' comes before the injected Shift+A; the timer's B after the release.
    EXPECT_EQ(typed, u"!Abc!Ab");
    auto firstTyped = typed;
    typed.clear();
    {
        auto device = boot();
        second = scriptedRun(*device);
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(typed, firstTyped);
    // The run did what the service says: hooks decided, injections followed, the timer fired.
    auto has = [&](const std::string& line) { return std::find(first.begin(), first.end(), line) != first.end(); };
    const std::string service = "process=" + hex(serviceProcess);
    // Flags 0x00 mark the real key and 0x10 the injected one, which the hook lets pass. The number
    // that starts a line is the virtual time: the timer's 'B' comes at 100.
    EXPECT_TRUE(has("0 hook down vk=0x41 flags=0x00 " + service + " -> swallow"));
    EXPECT_TRUE(has("0 inject down vk=0x10 flags=0x4"));
    EXPECT_TRUE(has("0 hook down vk=0x10 flags=0x10 " + service + " -> pass"));
    EXPECT_TRUE(has("100 inject down vk=0x42 flags=0x4"));
}

// A capped trace keeps the newest lines of the same run and says, in its first line, how many went before
// and when the newest of those was written; a device without a trace keeps none and runs the same.
TEST_F(DeviceObjectTest, ATraceKeepsItsNewestLinesAndSaysHowManyWereLetGo) {
    std::vector<std::string> full;
    {
        auto device = boot();
        full = scriptedRun(*device);
    }
    const auto fullTyped = typed;
    constexpr std::size_t kept = 5;
    ASSERT_GT(full.size(), kept + 1);
    // With 40 lines and 5 kept, 35 are dropped and the newest of them is at index 34 = 40 - 5 - 1.
    // Its time opens the summary line, so the capped trace has 6 lines in all.
    const std::string& lastDropped = full[full.size() - kept - 1];
    std::vector<std::string> expected{lastDropped.substr(0, lastDropped.find(' ')) + " dropped " +
                                      std::to_string(full.size() - kept) + " earlier lines"};
    expected.insert(expected.end(), full.end() - kept, full.end());

    typed.clear();
    {
        BootOptions options;
        options.traceLimit = kept;
        auto device = boot(options);
        EXPECT_EQ(scriptedRun(*device), expected);
        // Taking the trace takes the count with it: what follows is whole again.
        EXPECT_EQ(device->takeTrace(), expected);
        device->keyDown('Q');
        device->runUntilIdle();
        const auto after = device->takeTrace();
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front().find("dropped"), std::string::npos) << after.front();
    }
    // The device still ran after its trace was taken, and the service lets 'Q' pass, so one more
    // character was typed.
    EXPECT_EQ(typed, fullTyped + u"q");

    typed.clear();
    {
        BootOptions options;
        options.trace = false;
        auto device = boot(options);
        EXPECT_TRUE(scriptedRun(*device).empty());
    }
    EXPECT_EQ(typed, fullTyped);
}

TEST_F(DeviceObjectTest, WindowTreeShowsEachWindowWithItsDescribedState) {
    // The describer is registered for the window class and not for a device, so the last line of
    // the test replaces it with one that adds nothing to the state in later tests.
    ce::inspect::registerDescriber(TestWindows::CLASS, [](HWND hwnd, nlohmann::json& state) {
        state["length"] = GetWindowTextLengthW(hwnd);
    });
    auto device = boot();
    DWORD pid = device->launch(APP_PATH);
    device->runUntilIdle();
    auto tree = device->windowTree();
    ASSERT_EQ(tree.size(), 1u);
    const auto& notes = tree[0];
    EXPECT_EQ(notes["class"], "TestWindow");
    EXPECT_EQ(notes["title"], "Notes");
    EXPECT_EQ(notes["visible"], true);
    EXPECT_EQ(notes["foreground"], true);
    EXPECT_EQ(notes["focus"], true);
    EXPECT_EQ(notes["process"], pid);
    EXPECT_EQ(notes["processPath"], "\\Windows\\notes.exe");
    EXPECT_EQ(notes["rect"], nlohmann::json::array({0, 0, 100, 50}));
    EXPECT_EQ(notes["state"]["length"], 5);
    EXPECT_TRUE(notes["children"].empty());
    ce::inspect::registerDescriber(TestWindows::CLASS, [](HWND, nlohmann::json&) {});
}

TEST_F(DeviceObjectTest, ShellExecuteStartsProgramsAndOpensDocuments) {
    std::u16string viewerSaw, viewerPath;
    // The entry captures local variables by reference, so it must not run after the test has
    // returned; TearDown clears the registration.
    registerProgram(VIEWER_PATH, [&](HINSTANCE instance, LPCWSTR commandLine) {
        viewerSaw = commandLine;
        viewerPath = moduleFileName(nullptr);
        EXPECT_EQ(moduleFileName(instance), VIEWER_PATH);
        return 5;
    });
    registerDocumentType(u".htm", VIEWER_PATH);
    auto device = boot();
    // Makes the test's own thread a thread of test.exe, so that it can call the API. It is
    // declared after the device and therefore detached before the device goes.
    auto attached = device->attach(u"\\Windows\\test.exe");

    SHELLEXECUTEINFO info{};
    info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    // Without this flag hProcess stays null, as the second call below shows; with it the caller
    // gets a handle to wait on and must close it.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = u"peghelp.exe"; // a bare name is found in \Windows
    info.lpParameters = u"file:TapvaneLite.htm";
    ASSERT_TRUE(ShellExecuteEx(&info));
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 5u);
    CloseHandle(info.hProcess);
    EXPECT_EQ(viewerSaw, u"file:TapvaneLite.htm");
    EXPECT_EQ(viewerPath, VIEWER_PATH);

    // Starting from an empty structure drops the old flag and handle, so the null check below says
    // something about this call.
    info = SHELLEXECUTEINFO{};
    info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    info.lpFile = u"\\My Documents\\Help Me.HTM";
    ASSERT_TRUE(ShellExecuteEx(&info));
    EXPECT_EQ(info.hProcess, nullptr);
    // There is no handle to wait on this time, so the device is run until the viewer has finished.
    device->runUntilIdle();
    // The extension matched although it was registered in lower case, and the viewer gets the
    // document's path in quotes because it contains a space.
    EXPECT_EQ(viewerSaw, u"\"\\My Documents\\Help Me.HTM\"");

    struct Case {
        DWORD cbSize;
        LPCWSTR file;
        DWORD error;
        HINSTANCE instApp;
    } failures[] = {
        {0, SERVICE_PATH, ERROR_INVALID_PARAMETER, nullptr},
        {60, u"\\Windows\\missing.exe", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
        {60, u"\\My Documents\\a.xyz", ERROR_FILE_NOT_FOUND, SE_ERR_NOASSOC},
    };
    // The last two cases share one error code and differ in hInstApp alone, which tells a missing
    // program from a document type nobody opens. A wrong cbSize is refused before hInstApp is set.
    for (const auto& f : failures) {
        info = SHELLEXECUTEINFO{};
        info.cbSize = f.cbSize;
        info.lpFile = f.file;
        EXPECT_FALSE(ShellExecuteEx(&info));
        EXPECT_EQ(GetLastError(), f.error);
        EXPECT_EQ(info.hInstApp, f.instApp);
    }
}

TEST_F(DeviceObjectTest, ModuleFileNameAnswersForAProcessIdAndTheCaller) {
    auto device = boot();
    DWORD service = device->launch(SERVICE_PATH);
    device->runUntilIdle();
    auto attached = device->attach(u"\\Windows\\test.exe");
    EXPECT_EQ(moduleFileName(nullptr), u"\\Windows\\test.exe");
    // A process id can stand in for a module handle and then names that process's program.
    EXPECT_EQ(moduleFileName(reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(service))), SERVICE_PATH);
    DWORD pid = 0;
    GetWindowThreadProcessId(FindWindowW(nullptr, u"I'm hiding"), &pid);
    EXPECT_EQ(pid, service);
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x999), nullptr, 0), 0u);
    // The service stops on WM_CLOSE: its window goes, its loop ends and its process with it.
    PostMessageW(FindWindowW(nullptr, u"I'm hiding"), WM_CLOSE, 0, 0);
    device->runUntilIdle();
    EXPECT_EQ(FindWindowW(nullptr, u"I'm hiding"), nullptr);
    // The exit code can still be asked for after the process has ended, while its id no longer
    // leads to a file name.
    EXPECT_EQ(device->exitCode(service), std::optional<DWORD>(0));
    EXPECT_EQ(moduleFileName(reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(service))), u"<none>");
}

// Each program holds an object whose destructor counts, which shows that the stacks were really
// unwound. The three are the sleeper's thread, the main thread of sender.exe and the thread it
// spawned.
TEST_F(DeviceObjectTest, ShutdownEndsEveryProcessWhereverItWaits) {
    static int unwound;
    unwound = 0;
    struct Unwinds {
        ~Unwinds() { ++unwound; }
    };
    registerProgram(u"\\Windows\\sleeper.exe", [](HINSTANCE, LPCWSTR) {
        Unwinds u;
        Sleep(INFINITE);
        return 0;
    });
    registerProgram(u"\\Windows\\sender.exe", [](HINSTANCE, LPCWSTR) {
        Unwinds u;
        spawn([] {
            Unwinds inner;
            SendMessageW(FindWindowW(nullptr, u"I'm hiding"), WM_USER, 0, 0);
        });
        runMessageLoop();
        return 0;
    });
    auto device = boot();
    device->launch(SERVICE_PATH);
    device->launch(u"\\Windows\\sleeper.exe");
    device->launch(u"\\Windows\\sender.exe");
    device->runUntilIdle();
    device->shutdown();
    EXPECT_EQ(unwound, 3);
    EXPECT_FALSE(IsWindow(serviceWindow));
}

TEST_F(DeviceObjectTest, AProcessEndsWithItsMainThreadOrWhenTerminated) {
    static HANDLE worker;
    registerProgram(u"\\Windows\\two.exe", [](HINSTANCE, LPCWSTR) {
        // This thread would sleep forever, so it ends only if the process takes it along. The
        // handle is static so that the test can examine it afterwards.
        worker = spawn([] { Sleep(INFINITE); });
        TestWindows::create(nullptr, u"two", WS_VISIBLE);
        runMessageLoop();
        return 0;
    });
    auto device = boot();
    DWORD pid = device->launch(u"\\Windows\\two.exe");
    device->runUntilIdle();
    auto attached = device->attach(u"\\Windows\\test.exe");
    ASSERT_NE(FindWindowW(nullptr, u"two"), nullptr);
    // Ending the process's main thread ends the process.
    PostMessageW(FindWindowW(nullptr, u"two"), WM_QUIT, 0, 0);
    device->runUntilIdle();
    EXPECT_FALSE(device->processRunning(pid));
    EXPECT_EQ(FindWindowW(nullptr, u"two"), nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(worker, &code));
    EXPECT_EQ(code, 0u);
    // A timeout of 0 does not wait, so this succeeds only because the thread has already ended.
    EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_OBJECT_0);

    SHELLEXECUTEINFO info{};
    info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = u"\\Windows\\two.exe";
    ASSERT_TRUE(ShellExecuteEx(&info));
    // The program must have made its window before it is terminated, or the check that the window
    // is gone would prove nothing.
    device->runUntilIdle();
    EXPECT_TRUE(TerminateProcess(info.hProcess, 9));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 9u);
    EXPECT_EQ(FindWindowW(nullptr, u"two"), nullptr);
    CloseHandle(info.hProcess);
}

TEST_F(DeviceObjectTest, EndedThreadsAreJoinedAsTheDeviceRuns) {
    registerProgram(u"\\Windows\\short.exe", [](HINSTANCE, LPCWSTR) {
        // Each thread runs to its end before the program does, so nothing of it is left to the device.
        for (int i = 0; i < 20; ++i) {
            HANDLE thread = spawn([] {});
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        return 0;
    });
    auto device = boot();
    std::size_t before = 0;
    {
        std::lock_guard lk(state().mutex);
        before = state().scheduler.threads().size();
    }
    for (int i = 0; i < 5; ++i) device->launch(u"\\Windows\\short.exe");
    device->runUntilIdle();
    std::lock_guard lk(state().mutex);
    EXPECT_EQ(state().scheduler.threads().size(), before);
}

#if defined(__linux__)
cpu_set_t hostCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    pthread_getaffinity_np(pthread_self(), sizeof cores, &cores);
    return cores;
}

// The device's threads take turns on one host core, the started ones and the attached alike; a thread that
// leaves the device, or that waited on it from outside, runs where it ran before.
cpu_set_t startedCores;
TEST_F(DeviceObjectTest, DeviceThreadsRunOnOneHostCoreAndALeavingThreadGetsItsCoresBack) {
    registerProgram(u"\\Windows\\cores.exe", [](HINSTANCE, LPCWSTR) {
        startedCores = hostCores();
        return 0;
    });
    const cpu_set_t before = hostCores();
    auto device = boot();
    // Started from outside the device, by a host thread that may run anywhere.
    device->launch(u"\\Windows\\cores.exe");
    device->runUntilIdle();
    ASSERT_EQ(CPU_COUNT(&startedCores), 1);
    {
        auto attached = device->attach(u"\\Windows\\test.exe");
        const cpu_set_t mine = hostCores();
        EXPECT_TRUE(CPU_EQUAL(&mine, &startedCores));
    }
    const cpu_set_t after = hostCores();
    EXPECT_TRUE(CPU_EQUAL(&after, &before));
}
#endif

// The crashing program leaves a sleeping thread and a visible window behind, so both its end and
// its cleanup are tested. Notes starts first and is therefore behind the crashed window when that
// one disappears.
TEST_F(DeviceObjectTest, AnUnhandledExceptionEndsItsProcessAndTheDeviceGoesOn) {
    registerProgram(u"\\Windows\\crash.exe", [](HINSTANCE, LPCWSTR) -> int {
        spawn([] { Sleep(INFINITE); });
        TestWindows::create(nullptr, u"crash", WS_VISIBLE);
        throw std::runtime_error("bad layout");
    });
    auto device = boot();
    DWORD notes = device->launch(APP_PATH);
    DWORD crash = device->launch(u"\\Windows\\crash.exe");
    device->runUntilIdle();
    EXPECT_EQ(device->exitCode(crash), std::optional<DWORD>(0xE06D7363));
    EXPECT_TRUE(device->processRunning(notes));
    auto trace = device->trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(),
                        "0 process " + hex(crash) + " ended by an unhandled exception: bad layout"),
              trace.end());
    // The window that was in front went with its process; the one behind came forward.
    auto tree = device->windowTree();
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0]["title"], "Notes");
    EXPECT_EQ(tree[0]["foreground"], true);
}

TEST_F(DeviceObjectTest, OneDevicePerProcessAndTheRootIsFreedOnShutdown) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directories; whatever an earlier run left there is removed first.
    auto root = std::filesystem::temp_directory_path() / ("tapvane-kernel-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    BootOptions options;
    options.root = root;
    {
        auto device = boot(options);
        std::string error;
        EXPECT_EQ(Device::boot(options, &error), nullptr);
        EXPECT_EQ(error, "a device is already running in this process");
    }
    // Booting again on the same root works only because the first device gave it up when its block
    // ended.
    auto again = boot(options);
    EXPECT_NE(again, nullptr);
    again.reset();
    std::filesystem::remove_all(root);
}

TEST_F(DeviceObjectTest, ASecondDeviceOnTheSameRootIsRefused) {
    auto root = std::filesystem::temp_directory_path() / ("tapvane-locked-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    BootOptions options;
    options.root = root;
    // One pipe tells the child that this process has its device running, and the other brings the
    // child's error text back.
    int ready[2], answer[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(answer), 0);
    // The other device runs in a process of its own, started before this one boots.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go = 0;
        if (::read(ready[0], &go, 1) != 1) ::_exit(2);
        std::string error;
        auto refused = Device::boot(options, &error);
        // If the boot succeeds, this word replaces the empty error text and the search in the
        // parent fails with it in the message. The child leaves by _exit, so it never goes on into
        // the rest of the test run.
        if (refused) error = "booted";
        [[maybe_unused]] auto written = ::write(answer[1], error.data(), error.size());
        ::_exit(0);
    }
    auto device = boot(options);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(::write(ready[1], "g", 1), 1);
    ::close(answer[1]);
    std::string error;
    char buffer[256];
    // The read returns 0 only when every writing end is closed: the parent closed its own just
    // before, and the child's closes when it exits.
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_NE(error.find("is in use by another device"), std::string::npos) << error;
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(answer[0]);
    device.reset();
    std::filesystem::remove_all(root);
}

// The first device creates the shortcuts and starts one by hand; the second boots on the same root
// and must run them by itself.
TEST_F(DeviceObjectTest, BootRunsTheStartUpShortcutsAndShellExecuteRunsShortcuts) {
    auto root = std::filesystem::temp_directory_path() / ("tapvane-startup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    BootOptions options;
    options.root = root;
    static std::vector<std::u16string> started;
    started.clear();
    registerProgram(u"\\Windows\\echo.exe", [](HINSTANCE, LPCWSTR commandLine) {
        started.emplace_back(commandLine);
        return 0;
    });
    {
        auto device = boot(options);
        auto attached = device->attach(u"\\Windows\\test.exe");
        WCHAR folder[MAX_PATH];
        ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, TRUE));
        std::u16string startUp = folder;
        // The program's path contains spaces, so it is quoted inside the shortcut to keep it apart
        // from any arguments.
        ASSERT_TRUE(SHCreateShortcut((startUp + u"\\TPVNLS.lnk").c_str(), u"\"\\Program Files\\Tapvane Lite\\TPVLServ.exe\""));
        // The second shortcut is created before the first, so the order expected after the boot
        // cannot come from the order of creation.
        ASSERT_TRUE(SHCreateShortcut((startUp + u"\\b.lnk").c_str(), u"\\Windows\\echo.exe second"));
        ASSERT_TRUE(SHCreateShortcut((startUp + u"\\a.lnk").c_str(), u"\\Windows\\echo.exe first"));
        // This target does not exist; the next boot has to get past it and still run the others.
        ASSERT_TRUE(SHCreateShortcut((startUp + u"\\broken.lnk").c_str(), u"\\Windows\\gone.exe"));
        EXPECT_TRUE(started.empty());

        SHELLEXECUTEINFO info{};
        info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
        info.lpFile = u"\\Windows\\StartUp\\a.lnk";
        EXPECT_TRUE(ShellExecuteEx(&info));
        device->runUntilIdle();
        // The program sees the argument from the shortcut without its own path in front.
        EXPECT_EQ(started, std::vector<std::u16string>{u"first"});
    }
    started.clear();
    {
        auto device = boot(options);
        // The list is checked right after boot returns, so the start-up programs have already run
        // by then, without a call to runUntilIdle.
        EXPECT_EQ(started, (std::vector<std::u16string>{u"first", u"second"}));
        auto tree = device->windowTree();
        ASSERT_EQ(tree.size(), 1u);
        EXPECT_EQ(tree[0]["title"], "I'm hiding");
        EXPECT_EQ(tree[0]["processPath"], "\\Program Files\\Tapvane Lite\\TPVLServ.exe");
    }
    std::filesystem::remove_all(root);
}

// Each successful wait moves seen up to the activity it reports. A second wait with nothing new
// therefore times out and returns false, while a launch or a key press makes the next one succeed.
TEST_F(DeviceObjectTest, FrontEndsWaitForTheDeviceToHaveRun) {
    auto device = boot();
    std::uint64_t seen = 0;
    EXPECT_TRUE(device->waitForActivity(seen, std::chrono::seconds(5))); // booting ran the device
    EXPECT_FALSE(device->waitForActivity(seen, std::chrono::milliseconds(1)));
    device->launch(APP_PATH);
    EXPECT_TRUE(device->waitForActivity(seen, std::chrono::seconds(5)));
    // The window is already there when the wait returns, so a front end can read the tree at once.
    EXPECT_EQ(device->windowTree().size(), 1u);
    device->keyDown('Q');
    EXPECT_TRUE(device->waitForActivity(seen, std::chrono::seconds(5)));
    EXPECT_FALSE(device->waitForActivity(seen, std::chrono::milliseconds(1)));
}

// The timer and the Sleep take at least 5 ms each, which gives the 10 ms expected from a tick
// count read before both. Unsigned subtraction keeps the difference right even if the count wraps
// around.
TEST_F(DeviceObjectTest, TheRealClockFollowsWallTime) {
    BootOptions options;
    options.clock = ClockKind::Real;
    auto device = boot(options);
    auto attached = device->attach(u"\\Windows\\test.exe");
    DWORD before = GetTickCount();
    HWND w = TestWindows::create(nullptr);
    SetTimer(w, 1, 5, nullptr);
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE); // wakes by itself once the period has passed
    EXPECT_EQ(msg.message, WM_TIMER);
    Sleep(5);
    EXPECT_GE(GetTickCount() - before, 10u);
    // Time can be moved by hand on the virtual clock only; here the call throws.
    EXPECT_THROW(device->advance(1), std::logic_error);
}

} // namespace
} // namespace ce::kernel::test
