#include "device/tune/ReplayDevice.h"

#include "device/image/DeviceImage.h"
#include "kernel/State.h"
#include "kernel/UsLayout.h"
#include "service/engine/Engine.h"
#include "service/engine/EnginePlatform.h"

#include <ce/keyboard.h>
#include <ce/messages.h>

#include <algorithm>
#include <array>
#include <deque>

namespace tapvane::tune {
namespace {

// The focus window of the edit in front and its process, as the engine's exclusion test sees them.
const HWND kEditWindow = reinterpret_cast<HWND>(std::uintptr_t{0x100});
constexpr DWORD kEditProcess = 0x10;
constexpr DWORD kEditThread = 0x11;

constexpr BYTE kKeyDown = 0x80;
constexpr BYTE kKeyToggled = 0x01;
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;

bool isLockKey(BYTE vk) {
    return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL;
}

struct QueuedEvent {
    BYTE vk = 0;
    bool up = false;
    bool injected = false;
    bool hooked = false; // past the hook: it goes to the application next
};

// What an engine call was for: what it may have produced is read accordingly.
enum class EngineCall { KeyDown, KeyUp, Timer };

struct Timer {
    UINT_PTR id = 0;
    std::uint64_t period = 0;
    std::uint64_t due = 0;
};

class ReplayDevice final : public service::EnginePlatform {
public:
    ReplayDevice(const ServiceKeyLayout& layout, const SettingsRecord& record,
                 const ServiceExceptionList& exceptions, const KeyLog& log, const ReplayOptions& options)
        : engine_(layout, record, exceptions, *this), log_(log), options_(options) {
        result_.presses.resize(log.presses.size());
    }

    ReplayResult run() {
        for (const LogEvent& event : log_.events) {
            letTimePass(event.at);
            current_ = event.press;
            queue_.push_back(QueuedEvent{event.vk, event.up, false, false});
            drainInput();
        }
        letTimePass(log_.length + options_.settleMs);
        return std::move(result_);
    }

    // The device operations of the engine.
    void keybd_event(BYTE vk, BYTE, DWORD flags, DWORD) override {
        const QueuedEvent event{vk, (flags & KEYEVENTF_KEYUP) != 0, true, false};
        if (options_.trace)
            traceLine(std::string("inject ") + (event.up ? "u:" : "d:") + ce::kernel::hex(vk));
        if (inHookCall_) {
            injectedDuringCall_.push_back(event);
        } else {
            queue_.push_back(event);
        }
    }
    BOOL PostKeybdMessage(HWND, UINT, UINT, UINT count, const UINT*, const UINT* characters) override {
        for (UINT i = 0; i < count; ++i) {
            if (options_.trace) traceLine("char " + ce::kernel::hex(static_cast<char16_t>(characters[i]), 4));
            type(static_cast<char16_t>(characters[i]));
        }
        return TRUE;
    }
    SHORT GetAsyncKeyState(int vk) override {
        return (keys_[static_cast<BYTE>(vk)] & kKeyDown) != 0 ? static_cast<SHORT>(0x8000) : 0;
    }
    UINT GetAsyncShiftFlags(UINT vk) override {
        const BYTE key = keys_[static_cast<BYTE>(vk)];
        UINT flags = 0;
        if ((key & kKeyDown) != 0) flags |= KeyStateDownFlag;
        if ((key & kKeyToggled) != 0) flags |= KeyStateToggledFlag;
        if ((keys_[VK_CAPITAL] & kKeyToggled) != 0) flags |= KeyShiftCapitalFlag;
        return flags;
    }
    DWORD GetTickCount() override { return static_cast<DWORD>(now_); }
    HWND foregroundKeyboardTarget() override { return kEditWindow; }
    DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) override {
        const bool edit = hwnd == kEditWindow;
        if (processId != nullptr) *processId = edit ? kEditProcess : 0;
        return edit ? kEditThread : 0;
    }
    DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) override {
        if (reinterpret_cast<std::uintptr_t>(module) != kEditProcess || size == 0) return 0;
        const std::u16string_view path = image::kNotesPath;
        const auto copied = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
        std::copy_n(path.begin(), copied, buffer);
        buffer[copied] = 0;
        return copied;
    }
    int CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                       int secondCount) override {
        return ::CompareStringW(locale, flags, first, firstCount, second, secondCount);
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) override {
        if (options_.trace)
            traceLine("timer set " + ce::kernel::hex(id) + " " + std::to_string(elapse) + "ms");
        auto timer = findTimer(id);
        if (timer == timers_.end()) timer = timers_.insert(timers_.end(), Timer{id, 0, 0});
        // Setting a timer again starts its period afresh.
        timer->period = std::max<UINT>(elapse, 1);
        timer->due = now_ + timer->period;
        return id;
    }
    BOOL KillTimer(UINT_PTR id) override {
        const auto timer = findTimer(id);
        if (timer == timers_.end()) return FALSE;
        timers_.erase(timer);
        if (options_.trace) traceLine("timer kill " + ce::kernel::hex(id));
        return TRUE;
    }
    BOOL IsWindow(HWND) override { return FALSE; }
    LRESULT SendMessageW(HWND, UINT, WPARAM, LPARAM) override { return 0; }

private:
    std::vector<Timer>::iterator findTimer(UINT_PTR id) {
        return std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    }

    // Fires every timer that falls due up to `until`, in the order they fall due (the older timer first on
    // a tie), each followed by what it injected; then the clock stands at `until`.
    void letTimePass(std::uint64_t until) {
        for (;;) {
            auto next = timers_.end();
            for (auto t = timers_.begin(); t != timers_.end(); ++t) {
                if (t->due <= until && (next == timers_.end() || t->due < next->due)) next = t;
            }
            if (next == timers_.end()) break;
            now_ = next->due;
            next->due += next->period;
            const UINT_PTR id = next->id;
            current_ = pendingOwner_;
            observe(EngineCall::Timer, [&] { engine_.onTimer(id); });
            drainInput();
        }
        now_ = std::max(now_, until);
    }

    void drainInput() {
        while (!queue_.empty()) {
            const QueuedEvent event = queue_.front();
            queue_.pop_front();
            if (event.hooked) {
                deliver(event);
            } else {
                hook(event);
            }
        }
    }

    void hook(const QueuedEvent& event) {
        const UINT message = event.up ? WM_KEYUP : WM_KEYDOWN;
        const KBDLLHOOKSTRUCT record{event.vk, 0,
                                     (event.up ? LLKHF_UP : 0u) | (event.injected ? LLKHF_INJECTED : 0u),
                                     static_cast<DWORD>(now_), 0};
        injectedDuringCall_.clear();
        inHookCall_ = true;
        bool swallow = false;
        observe(event.up ? EngineCall::KeyUp : EngineCall::KeyDown,
                [&] { swallow = engine_.onKeyEvent(message, record); });
        inHookCall_ = false;
        if (options_.trace) {
            traceLine(std::string("hook ") + (event.up ? "u:" : "d:") + ce::kernel::hex(event.vk) +
                      (swallow ? " swallow" : " pass") + (event.injected ? " injected" : ""));
        }
        // What the hook injected goes through the hook next, in order, and reaches the application before
        // the event that let it in.
        if (!swallow) {
            QueuedEvent delivery = event;
            delivery.hooked = true;
            queue_.push_front(delivery);
        }
        queue_.insert(queue_.begin(), injectedDuringCall_.begin(), injectedDuringCall_.end());
    }

    // The event reaches the edit in front: the key state changes and a key-down types its character.
    void deliver(const QueuedEvent& event) {
        BYTE& key = keys_[event.vk];
        const bool wasDown = (key & kKeyDown) != 0;
        if (event.up) {
            key &= static_cast<BYTE>(~kKeyDown);
            return;
        }
        if (!wasDown && isLockKey(event.vk)) key ^= kKeyToggled;
        key |= kKeyDown;
        if (event.vk == VK_HELP) return;
        if (event.vk == VK_TBACK) {
            type(kBackspace); // Notes' Back key erases the character before the caret
            return;
        }
        if (const auto c = ce::kernel::usLayoutCharacter(event.vk, keys_)) type(*c);
    }

    void type(char16_t c) {
        std::u16string& text = result_.text;
        if (c == kBackspace) {
            if (text.ends_with(u"\r\n")) {
                text.resize(text.size() - 2);
            } else if (!text.empty()) {
                text.pop_back();
            }
        } else if (c == kEnter) {
            text += u"\r\n";
        } else if (c >= 0x20) {
            text += c;
        }
    }

    // Runs one call of the engine and reads from its state what the call did for the press at hand: a
    // key-down that produced the double-click result, a timer that produced the hold result or a cycle
    // step, a key-down that armed the key (its press then owns the timers).
    template <typename Call>
    void observe(EngineCall kind, Call call) {
        const service::EngineState& state = engine_.state();
        const bool holdDoneBefore = state.holdDone;
        const bool producedBefore = state.producedFlag;
        const auto keyStateBefore = state.keyState;
        const auto pendingBefore = state.pendingKey;
        const auto setBefore = state.pendingSet;
        call();
        if (current_ == kNoPress) return;
        PressOutcome& outcome = result_.presses[current_];
        if (kind == EngineCall::KeyDown) {
            if (state.holdDone && !holdDoneBefore) outcome.secondClick = true;
            const bool armed = state.keyState == service::KeyState::HoldWait &&
                               (keyStateBefore != service::KeyState::HoldWait ||
                                pendingBefore != state.pendingKey || setBefore != state.pendingSet);
            if (armed) pendingOwner_ = current_;
        } else if (kind == EngineCall::Timer &&
                   ((state.holdDone && !holdDoneBefore) || (state.producedFlag && !producedBefore))) {
            outcome.hold = true;
        }
    }

    void traceLine(std::string line) { result_.trace.push_back("@" + std::to_string(now_) + " " + line); }

    service::Engine engine_;
    const KeyLog& log_;
    const ReplayOptions& options_;
    ReplayResult result_;
    std::uint64_t now_ = 0;
    std::array<BYTE, 256> keys_{};
    std::vector<Timer> timers_;
    std::deque<QueuedEvent> queue_;
    std::vector<QueuedEvent> injectedDuringCall_;
    bool inHookCall_ = false;
    std::size_t current_ = kNoPress;      // the press whose events are being handled
    std::size_t pendingOwner_ = kNoPress; // the press that armed the pending key
};

} // namespace

ReplayResult replayLog(const KeyLog& log, const ServiceKeyLayout& layout, const SettingsRecord& record,
                       const ServiceExceptionList& exceptions, const ReplayOptions& options) {
    return ReplayDevice(layout, record, exceptions, log, options).run();
}

} // namespace tapvane::tune
