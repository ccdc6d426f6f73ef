#include "linux/LinuxEnginePlatform.h"

#include "linux/LinuxKeyCodes.h"

#include <ce/keyboard.h>
#include <ce/messages.h>

#include <algorithm>

namespace tapvane::linuxkbd {
namespace {

bool isLockKey(std::uint8_t vk) {
    return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL;
}

} // namespace

void LinuxEnginePlatform::setNow(std::uint64_t ms) {
    now_ = std::max(now_, ms);
}

void LinuxEnginePlatform::hardwareKey(std::uint8_t vk, std::uint16_t linuxCode, bool up) {
    queue_.push_back(QueuedKey{vk, up, false, false, linuxCode});
    drain();
}

void LinuxEnginePlatform::drain() {
    while (!queue_.empty()) {
        const QueuedKey key = queue_.front();
        queue_.pop_front();
        process(key);
    }
}

void LinuxEnginePlatform::process(const QueuedKey& key) {
    if (key.hooked || engine_ == nullptr) {
        deliver(key);
        return;
    }
    const KBDLLHOOKSTRUCT record{key.vk, 0, (key.up ? LLKHF_UP : 0u) | (key.injected ? LLKHF_INJECTED : 0u),
                                 GetTickCount(), 0};
    injectedDuringCall_.clear();
    inHookCall_ = true;
    const bool swallowed = engine_->onKeyEvent(key.up ? WM_KEYUP : WM_KEYDOWN, record);
    inHookCall_ = false;
    if (!swallowed) {
        QueuedKey delivery = key;
        delivery.hooked = true;
        queue_.push_front(delivery);
    }
    queue_.insert(queue_.begin(), injectedDuringCall_.begin(), injectedDuringCall_.end());
}

void LinuxEnginePlatform::deliver(const QueuedKey& key) {
    std::uint8_t& state = keys_[key.vk];
    if (key.up) {
        state &= static_cast<std::uint8_t>(~kDown);
    } else {
        if ((state & kDown) == 0 && isLockKey(key.vk)) state ^= kToggled;
        state |= kDown;
    }
    // The device knows one key for each virtual key: its release lets go of every Linux key that stands
    // for it (both Shift keys), and an injected press of a key the user holds repeats the user's key.
    const std::vector<std::uint16_t> codes = linuxKeysOf(key.vk);
    if (key.up) {
        for (const std::uint16_t code : codes)
            output_.up(code);
        output_.up(key.linuxCode);
        return;
    }
    std::uint16_t code = key.linuxCode;
    if (key.injected)
        for (const std::uint16_t held : codes)
            if (output_.isDown(held)) code = held;
    if (code != 0) output_.down(code);
}

void LinuxEnginePlatform::setCapsLock(bool on) {
    if (on) {
        keys_[VK_CAPITAL] |= kToggled;
    } else {
        keys_[VK_CAPITAL] &= static_cast<std::uint8_t>(~kToggled);
    }
}

void LinuxEnginePlatform::keybd_event(BYTE vk, BYTE, DWORD flags, DWORD) {
    const QueuedKey key{vk, (flags & KEYEVENTF_KEYUP) != 0, true, false, linuxKeyOf(vk).value_or(0)};
    if (inHookCall_) {
        injectedDuringCall_.push_back(key);
    } else {
        queue_.push_back(key);
    }
}

BOOL LinuxEnginePlatform::PostKeybdMessage(HWND, UINT, UINT, UINT count, const UINT*, const UINT* characters) {
    if (count > 0 && characters == nullptr) return FALSE;
    // The characters are the pending key's (its hold, double press or cycle). A Char key passed at its
    // key-down and is still down; it goes up for good, or the desktop would repeat it by itself after the
    // characters, where the device swallows the keyboard's repeats. Its own key-up later finds it up.
    if (engine_ != nullptr && engine_->state().pendingKey != 0)
        for (const std::uint16_t code : linuxKeysOf(static_cast<std::uint8_t>(engine_->state().pendingKey)))
            output_.up(code);
    for (UINT i = 0; i < count; ++i)
        typer_.type(static_cast<char16_t>(characters[i]));
    return TRUE;
}

SHORT LinuxEnginePlatform::GetAsyncKeyState(int vk) {
    return (keys_[static_cast<std::uint8_t>(vk)] & kDown) != 0 ? static_cast<SHORT>(0x8000) : 0;
}

UINT LinuxEnginePlatform::GetAsyncShiftFlags(UINT vk) {
    const std::uint8_t key = keys_[static_cast<std::uint8_t>(vk)];
    UINT flags = 0;
    if ((key & kDown) != 0) flags |= KeyStateDownFlag;
    if ((key & kToggled) != 0) flags |= KeyStateToggledFlag;
    if (capsLockOn()) flags |= KeyShiftCapitalFlag;
    return flags;
}

DWORD LinuxEnginePlatform::GetTickCount() {
    return static_cast<DWORD>(now_);
}

HWND LinuxEnginePlatform::foregroundKeyboardTarget() {
    return kFocusWindow;
}

DWORD LinuxEnginePlatform::GetWindowThreadProcessId(HWND, DWORD* processId) {
    // No process is known, so no application is ever excluded.
    if (processId != nullptr) *processId = 0;
    return 0;
}

DWORD LinuxEnginePlatform::GetModuleFileNameW(HMODULE, WCHAR* buffer, DWORD size) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return 0;
}

// The device's own comparison, a pure function of the two texts: the engine compares exception-list paths
// with it, though on Linux no list is applied, since no process owns the focus there.
int LinuxEnginePlatform::CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                                        int secondCount) {
    return ::CompareStringW(locale, flags, first, firstCount, second, secondCount);
}

LinuxEnginePlatform::Timer* LinuxEnginePlatform::findTimer(UINT_PTR id) {
    for (auto& timer : timers_)
        if (timer.id == id) return &timer;
    return nullptr;
}

UINT_PTR LinuxEnginePlatform::SetTimer(UINT_PTR id, UINT elapse) {
    // Setting a timer again starts its period afresh, as on the device.
    Timer* timer = findTimer(id);
    if (timer == nullptr) {
        timers_.push_back(Timer{id, 0, 0, nextTimerOrder_++});
        timer = &timers_.back();
    }
    timer->period = std::max<UINT>(elapse, 1);
    timer->due = now_ + timer->period;
    return id;
}

BOOL LinuxEnginePlatform::KillTimer(UINT_PTR id) {
    const auto removed = std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
    return removed != 0 ? TRUE : FALSE;
}

std::optional<std::uint64_t> LinuxEnginePlatform::nextDeadline() const {
    if (timers_.empty()) return std::nullopt;
    return std::min_element(timers_.begin(), timers_.end(),
                            [](const Timer& a, const Timer& b) { return a.due < b.due; })
        ->due;
}

void LinuxEnginePlatform::runTimersUntil(std::uint64_t ms) {
    for (;;) {
        const auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == timers_.end() || next->due > ms) break;
        setNow(next->due);
        // A periodic timer fires once however many periods it missed.
        const std::uint64_t periods = (now_ - next->due) / next->period + 1;
        next->due += periods * next->period;
        const UINT_PTR id = next->id;
        if (engine_ != nullptr) engine_->onTimer(id);
        drain();
    }
    setNow(ms);
}

BOOL LinuxEnginePlatform::IsWindow(HWND) {
    return FALSE;
}

LRESULT LinuxEnginePlatform::SendMessageW(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

} // namespace tapvane::linuxkbd
