// A stand-in for the device under the engine and the action menu: settable clock, key state, focus window,
// processes, capture window and menu answers, with periodic timers on a virtual clock. Every call is
// recorded in order, without allocating once the log has its capacity, so the same double serves the
// allocation test.
#pragma once

#include "service/actionmenu/ActionMenuPlatform.h"
#include "service/engine/EnginePlatform.h"
#include "shared/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tapvane::service::testing {

enum class Op : std::uint8_t {
    keybd_event,
    PostKeybdMessage,
    GetAsyncKeyState,
    GetAsyncShiftFlags,
    GetTickCount,
    foregroundKeyboardTarget,
    GetWindowThreadProcessId,
    GetModuleFileNameW,
    SetTimer,
    KillTimer,
    IsWindow,
    SendMessageW,
    FindWindowW,
    IsWindowVisible,
    queryCaretPosition,
    PostMessageW,
    GetWindowRect,
    LoadMenuW,
    GetSubMenu,
    CheckMenuRadioItem,
    TrackPopupMenuEx,
    DestroyMenu,
    saveRecord,
    // Written by the scenario harness around the engine's calls.
    Decision,
    Fire,
    Pause,
};

// One recorded call; the meaning of the arguments depends on the operation (see describe()).
struct Call {
    Op op;
    std::array<std::intptr_t, 6> args{};
};

// Does the operation change anything the user could see (as opposed to a query)?
bool isEffect(Op op);
// One line a call: "+d:Shift", "char:E", "set:hold:E/200", "capture:h9 d:E" ...
std::string describe(const Call& call);
std::string keyName(unsigned vk);
std::string timerName(UINT_PTR id);

inline HWND windowHandle(std::uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}
inline std::uintptr_t handleNumber(const void* h) {
    return reinterpret_cast<std::uintptr_t>(h);
}

class RecordingPlatform final : public EnginePlatform, public ActionMenuPlatform {
public:
    static constexpr std::size_t kTimerSlots = 16;
    static constexpr std::size_t kLogCapacity = 1 << 16;

    RecordingPlatform();

    // --- EnginePlatform
    void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extraInfo) override;
    BOOL PostKeybdMessage(HWND hwnd, UINT vk, UINT keyStateFlags, UINT count, const UINT* shiftStates,
                          const UINT* characters) override;
    SHORT GetAsyncKeyState(int vk) override;
    UINT GetAsyncShiftFlags(UINT vk) override;
    DWORD GetTickCount() override;
    HWND foregroundKeyboardTarget() override;
    DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) override;
    DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) override;
    // The device's own comparison: the engine must fold as the device does, so the double does not
    // stand in for it.
    int CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                       int secondCount) override {
        return ::CompareStringW(locale, flags, first, firstCount, second, secondCount);
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) override;
    BOOL KillTimer(UINT_PTR id) override;
    BOOL IsWindow(HWND hwnd) override;
    LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- ActionMenuPlatform
    HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) override;
    BOOL IsWindowVisible(HWND hwnd) override;
    DWORD queryCaretPosition(HWND window) override;
    BOOL PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL GetWindowRect(HWND hwnd, RECT* rect) override;
    HMENU LoadMenuW(UINT resourceId) override;
    HMENU GetSubMenu(HMENU menu, int position) override;
    BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) override;
    BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y) override;
    BOOL DestroyMenu(HMENU menu) override;
    void saveRecord(const SettingsRecord& record) override;

    // --- The device's state, set by tests.
    struct Window {
        std::uintptr_t handle = 0;
        DWORD process = 0;
        DWORD caret = 0; // packed screen position, 0 = no caret
        RECT rect{};
    };
    struct Process {
        DWORD id = 0;
        std::u16string path;
    };
    void addWindow(const Window& window) { windows.push_back(window); }
    void addProcess(DWORD id, std::u16string path) { processes.push_back({id, std::move(path)}); }
    void removeWindow(std::uintptr_t handle);
    const Window* findWindow(HWND hwnd) const;

    std::array<bool, 256> keyDown{};
    std::array<bool, 256> keyToggled{};
    std::array<bool, 256> keyCapital{};
    HWND focus = nullptr;
    std::vector<Window> windows;
    std::vector<Process> processes;
    LRESULT captureReply = 0;
    bool menuWindowExists = false;  // a window of class "MNU" exists
    bool menuWindowVisible = false; // ... and is on screen
    bool menuLoads = true;
    UINT menuChoice = 0; // what TrackPopupMenuEx answers
    void (*duringTracking)(void* context) = nullptr;
    void* trackingContext = nullptr;
    std::vector<SettingsRecord> savedRecords;

    // Posted to the service window and not yet delivered.
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Posted> posted;
    // Injected by keybd_event and not yet delivered (the harness loops them back when asked).
    struct Injected {
        BYTE vk;
        DWORD flags;
    };
    std::vector<Injected> injected;

    // --- The virtual clock and the service window's timers.
    struct Timer {
        UINT_PTR id = 0;
        UINT period = 0;
        std::uint64_t due = 0;
        std::uint64_t order = 0;
    };
    std::uint64_t now = 0; // virtual milliseconds since the start
    DWORD tickOffset = 0;  // GetTickCount() = tickOffset + now, wrapping
    void setTickCount(DWORD tick) { tickOffset = tick - static_cast<DWORD>(now); }
    // The earliest timer due at or before `limit`, or null.
    Timer* nextDue(std::uint64_t limit);
    // Let `ms` pass, firing every timer that falls due in deadline order (timers are periodic until killed).
    template <class Fire>
    void advance(std::uint64_t ms, Fire&& fire) {
        const std::uint64_t target = now + ms;
        while (Timer* timer = nextDue(target)) {
            now = timer->due;
            timer->due += timer->period;
            fire(timer->id);
        }
        now = target;
    }
    std::size_t activeTimers() const { return activeTimers_; }

    // --- The log.
    std::vector<Call> log;
    // Off: calls are answered but neither logged nor kept for delivery (for benchmarks).
    bool recording = true;
    void record(Op op, std::initializer_list<std::intptr_t> args) {
        if (recording) append(op, args);
    }
    // The same for the double's own calls: the arguments become a log entry only when the log is on.
    template <class... Args>
    void record(Op op, Args... args) {
        if (recording) [[unlikely]]
            append(op, {static_cast<std::intptr_t>(args)...});
    }
    std::size_t count(Op op) const;

private:
    // Kept out of line, so that a call with the log off costs only the test of `recording`.
    [[gnu::noinline]] void append(Op op, std::initializer_list<std::intptr_t> args);
    Timer* findActive(UINT_PTR id);

    // The running timers are the first activeTimers_ slots, so that a benchmark's clock and the engine's
    // timer calls cost what the few running timers cost, not a pass over every slot.
    std::array<Timer, kTimerSlots> timers_{};
    std::size_t activeTimers_ = 0;
    std::uint64_t timerOrder_ = 0;
};

} // namespace tapvane::service::testing
