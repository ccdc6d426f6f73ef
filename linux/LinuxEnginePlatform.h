// The engine's device operations on Linux. The input queue works as the device's: what one call of the
// engine's hook injected goes through the hook next, in order, ahead of what was injected before and of
// the event that let it in; what is injected outside the hook (timers) waits behind. An event that passes
// the hook is delivered: it goes out on the virtual keyboard and changes the key state.
#pragma once

#include "linux/CharacterTyper.h"
#include "linux/OutputKeyboard.h"
#include "service/engine/Engine.h"
#include "service/engine/EnginePlatform.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tapvane::linuxkbd {

// The window that has the keyboard focus: Linux tells no windows apart, so there is always one.
inline HWND const kFocusWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(1));

class LinuxEnginePlatform final : public service::EnginePlatform {
public:
    LinuxEnginePlatform(OutputKeyboard& output, CharacterTyper& typer) : output_(output), typer_(typer) {}

    // The engine whose hook the queue calls.
    void attach(service::Engine& engine) { engine_ = &engine; }

    // The time of the monotonic clock, in milliseconds; it never goes back.
    void setNow(std::uint64_t ms);
    std::uint64_t now() const { return now_; }

    // A hardware key transition (a key-down of a held key is an auto-repeat), through the hook and on;
    // answers once the queue is empty. `linuxCode` is the key it goes out as when it passes.
    void hardwareKey(std::uint8_t vk, std::uint16_t linuxCode, bool up);
    // Fires every timer due up to `ms`, in the order they fall due, each at its own time.
    void runTimersUntil(std::uint64_t ms);
    std::optional<std::uint64_t> nextDeadline() const;
    // Runs the queue until it is empty (after the engine injected outside the hook).
    void drain();

    // The system's Caps Lock, as the keyboard's LED shows it.
    void setCapsLock(bool on);
    bool capsLockOn() const { return (keys_[VK_CAPITAL] & kToggled) != 0; }

    void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extraInfo) override;
    BOOL PostKeybdMessage(HWND hwnd, UINT vk, UINT keyStateFlags, UINT count, const UINT* shiftStates,
                          const UINT* characters) override;
    SHORT GetAsyncKeyState(int vk) override;
    UINT GetAsyncShiftFlags(UINT vk) override;
    DWORD GetTickCount() override;
    HWND foregroundKeyboardTarget() override;
    DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) override;
    DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) override;
    int CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                       int secondCount) override;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) override;
    BOOL KillTimer(UINT_PTR id) override;
    BOOL IsWindow(HWND hwnd) override;
    LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct QueuedKey {
        std::uint8_t vk = 0;
        bool up = false;
        bool injected = false;
        bool hooked = false;       // it has been through the hook and passed: deliver it
        std::uint16_t linuxCode = 0; // 0 for an injected key without a Linux key
    };
    struct Timer {
        UINT_PTR id = 0;
        std::uint64_t period = 0;
        std::uint64_t due = 0;
        std::uint64_t order = 0; // the older timer first on a tie
    };
    static constexpr std::uint8_t kDown = 0x80;
    static constexpr std::uint8_t kToggled = 0x01;

    void process(const QueuedKey& key);
    void deliver(const QueuedKey& key);
    Timer* findTimer(UINT_PTR id);

    OutputKeyboard& output_;
    CharacterTyper& typer_;
    service::Engine* engine_ = nullptr;
    std::uint64_t now_ = 0;
    std::deque<QueuedKey> queue_;
    bool inHookCall_ = false;
    std::vector<QueuedKey> injectedDuringCall_;
    std::vector<Timer> timers_;
    std::uint64_t nextTimerOrder_ = 0;
    std::array<std::uint8_t, 256> keys_{}; // per virtual key: kDown, kToggled
};

} // namespace tapvane::linuxkbd
