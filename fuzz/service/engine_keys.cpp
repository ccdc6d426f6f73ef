// The whole engine, with the action menu, on any layout, settings and timed key stream: played through a
// model of the device's keyboard (its input queue, key state, timers and the application that receives the
// keys), it must never crash, must answer every hardware event with a bounded number of injected events,
// and once every key is released and time has passed, no key may be down, no injected modifier held and no
// timer running.
#include "fuzz/service/KeyStory.h"
#include "service/actionmenu/ActionMenu.h"
#include "service/actionmenu/MenuCommands.h"
#include "service/engine/Engine.h"

#include <ce/keyboard.h>
#include <ce/messages.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

namespace tapvane::fuzz {
namespace {

using service::ActionMenu;
using service::ActionMenuPlatform;
using service::Engine;
using service::EnginePlatform;

// Far more than any chain of the 256 keys can inject; reaching it means a loop.
constexpr int kInjectedPerEvent = 4096;
// A layout can make the action menu's answer open the menu again (Delete faked to Enter, the menu answering
// Delete), at once or through a key's timer: every round injects a few keys and ends, so the bound on one
// chain never sees it. On the device each round waits for the user's choice, so it is no hang of the
// service; after this many rounds without other input, or once the rounds of one event have injected more
// than one chain may, the user closes the menu.
constexpr int kMenuRoundsWithoutInput = 64;
// Ten simulated minutes, or 600,000 ms, while a story's timeouts stay below 1000 ms. A timer still
// running after that has been re-armed or left behind, not merely slow.
constexpr std::uint64_t kQuietPeriod = 10 * 60 * 1000;
// A slot is free while its id and period are both 0. SetTimer reports a finding when no slot is
// left.
constexpr std::size_t kTimerSlots = 32;

// The handles are plain numbers that World only compares. They must differ from each other and
// from null.
const HWND kNotesWindow = reinterpret_cast<HWND>(1);
const HWND kHomeWindow = reinterpret_cast<HWND>(2);
const HWND kCaptureWindow = reinterpret_cast<HWND>(9);
// The process ids also serve as module handles: GetModuleFileNameW below compares the module it is
// given with kNotesProcess.
constexpr DWORD kNotesProcess = 10;
constexpr DWORD kHomeProcess = 20;
constexpr char16_t kNotesPath[] = u"\\Windows\\notes.exe";

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "engine_keys: %s\n", what);
    std::abort();
}

// A finding of its own kind that is no fault: said once a run, or each time while tracing.
void notice(const char* what, bool tracing) {
    static bool said = false;
    if (said && !tracing) return;
    said = true;
    std::fprintf(stderr, "engine_keys: %s\n", what);
}

// One event on its way to the application. It enters with `hooked` false, goes through the
// engine's hook and, if let pass, is queued again with `hooked` true so that the hook does not see
// it twice.
struct QueuedKey {
    BYTE vk = 0;
    bool up = false;
    bool injected = false;
    bool hooked = false; // through the hook, which let it pass: only its delivery is left
};

class World final : public EnginePlatform, public ActionMenuPlatform {
public:
    // Only a reference to the story is kept, so it must outlive the World. The engine is made in
    // the body, after every member has its initial value, because it receives `*this` and may call
    // back at once.
    explicit World(const KeyStory& story) : story_(story) {
        record_ = story.record;
        buildLayout(layout_, true);
        engine_ = std::make_unique<Engine>(layout_, record_, exceptions_, *this);
        menu_ = std::make_unique<ActionMenu>(*engine_, record_, *this, *this);
    }

    void play() {
        if (tracing_) printStory();
        // A step that opens the menu may play the following ones from inside it. The loop still
        // offers those here, and step() skips them by their index.
        for (std::size_t i = 0; i < story_.steps.size(); ++i) step(story_.steps[i], i);
        // The user lets go of every key, then the device waits.
        for (unsigned vk = 0; vk < 256; ++vk)
            if (heldByUser_[vk]) hardware(static_cast<BYTE>(vk), true);
        // Waiting comes after the releases, so that timers started by the last key-ups also run
        // out before check() looks.
        advance(kQuietPeriod);
        check();
    }

    // --- EnginePlatform
    void keybd_event(BYTE vk, BYTE, DWORD flags, DWORD) override {
        const QueuedKey key{vk, (flags & KEYEVENTF_KEYUP) != 0, true, false};
        if (inHook_) {
            injectedDuringCall_.push_back(key);
        } else {
            queue_.push_back(key);
        }
    }
    BOOL PostKeybdMessage(HWND, UINT, UINT, UINT count, const UINT*, const UINT* characters) override {
        if (count != 1 || characters == nullptr) finding("a posted character without its text");
        return TRUE;
    }
    SHORT GetAsyncKeyState(int vk) override {
        return (keys_[static_cast<BYTE>(vk)] & kDown) != 0 ? static_cast<SHORT>(0x8000) : 0;
    }
    UINT GetAsyncShiftFlags(UINT vk) override {
        UINT flags = 0;
        if ((keys_[static_cast<BYTE>(vk)] & kDown) != 0) flags |= KeyStateDownFlag;
        if ((keys_[static_cast<BYTE>(vk)] & kToggled) != 0) flags |= KeyStateToggledFlag;
        if ((keys_[VK_CAPITAL] & kToggled) != 0) flags |= KeyShiftCapitalFlag;
        return flags;
    }
    DWORD GetTickCount() override { return static_cast<DWORD>(now_ + 0xFFFF0000u); }
    HWND foregroundKeyboardTarget() override { return focus_; }
    DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) override {
        const DWORD process = hwnd == kNotesWindow ? kNotesProcess : hwnd == kHomeWindow ? kHomeProcess : 0;
        if (processId != nullptr) *processId = process;
        return process != 0 ? 1 : 0;
    }
    int CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                       int secondCount) override {
        return ::CompareStringW(locale, flags, first, firstCount, second, secondCount);
    }
    DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) override {
        const std::u16string_view path =
            reinterpret_cast<std::uintptr_t>(module) == kNotesProcess ? kNotesPath : u"\\Windows\\home.exe";
        if (size == 0) return 0;
        const DWORD copied = std::min<DWORD>(static_cast<DWORD>(path.size()), size - 1);
        std::copy_n(path.begin(), copied, buffer);
        buffer[copied] = 0;
        return copied;
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) override {
        Timer* timer = findTimer(id);
        if (timer == nullptr) timer = findTimer(0);
        if (timer == nullptr) finding("more timers at once than the engine has kinds of");
        timer->id = id;
        timer->period = std::max<UINT>(elapse, 1);
        timer->due = now_ + timer->period;
        return id;
    }
    BOOL KillTimer(UINT_PTR id) override {
        Timer* timer = findTimer(id);
        if (timer == nullptr) return FALSE;
        *timer = Timer{};
        return TRUE;
    }
    BOOL IsWindow(HWND hwnd) override { return hwnd == kNotesWindow || hwnd == kHomeWindow || (hwnd == kCaptureWindow && captureAlive_); }
    LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM, LPARAM lParam) override {
        if (hwnd == kCaptureWindow && message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data == nullptr || data->cbData != 20 || data->lpData == nullptr) finding("a malformed key event");
            return captureReply_;
        }
        return 0;
    }

    // --- ActionMenuPlatform
    HWND FindWindowW(LPCWSTR, LPCWSTR) override { return tracking_ ? reinterpret_cast<HWND>(77) : nullptr; }
    BOOL IsWindowVisible(HWND) override { return TRUE; }
    DWORD queryCaretPosition(HWND window) override { return window == kNotesWindow ? (30u | (50u << 16)) : 0; }
    BOOL PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == service::WM_SHOW_ACTION_MENU) menuRequests_.push_back({wParam, lParam});
        return TRUE;
    }
    BOOL GetWindowRect(HWND, RECT* rect) override {
        *rect = RECT{0, 22, 240, 294};
        return TRUE;
    }
    HMENU LoadMenuW(UINT) override { return reinterpret_cast<HMENU>(5); }
    HMENU GetSubMenu(HMENU, int position) override { return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(6 + position)); }
    BOOL CheckMenuRadioItem(HMENU, UINT, UINT, UINT, UINT) override { return TRUE; }
    BOOL TrackPopupMenuEx(HMENU, UINT, int, int) override {
        // While the menu is on screen the keys of the story go on; the menu answers when they are done.
        tracking_ = true;
        for (int n = 0; n < 4 && next_ < story_.steps.size(); ++n) step(story_.steps[next_], next_);
        tracking_ = false;
        static constexpr UINT kCommands[] = {0,
                                             service::IDM_COPY,
                                             service::IDM_PASTE,
                                             service::IDM_CUT,
                                             service::IDM_DELETE,
                                             service::IDM_SELECT_ALL,
                                             service::IDM_UNDO,
                                             service::IDM_FAST_MOVING_MODE,
                                             service::IDM_LETTER_MODE,
                                             service::IDM_WORD_MODE};
        if (userClosesMenu_) return 0;
        return static_cast<BOOL>(kCommands[menuChoice_ % std::size(kCommands)]);
    }
    BOOL DestroyMenu(HMENU) override { return TRUE; }
    void saveRecord(const SettingsRecord&) override {}

private:
    // Bits of an entry in `keys_`; they are independent, so a key can be toggled on while it is
    // up.
    static constexpr BYTE kDown = 0x80;
    static constexpr BYTE kToggled = 0x01;

    struct Timer {
        UINT_PTR id = 0;
        UINT period = 0;
        std::uint64_t due = 0;
    };
    struct MenuRequest {
        WPARAM focus;
        LPARAM caretFlag;
    };

    // The layout and settings of the story, for reading a trace.
    void printStory() const {
        // These are the values the story starts with, not `record_`, which SetField steps change
        // later.
        const SettingsRecord& r = story_.record;
        std::fprintf(stderr,
                     "settings: enabled %u doubleClick %u/%u ms hold %u/%u ms repeat %u/%u ms dpad %u centre %u "
                     "cursor %u; selection modifier 0x%02X\n",
                     r.enabled, r.doubleClickAction, r.doubleClickTimeout, r.holdAction, r.holdTimeout,
                     r.holdRepeatAfter, r.doubleClickRepeatAfter, r.dpadSelection, r.centreButton, r.cursorMode,
                     story_.shiftKey);
        for (const StoryKey& key : story_.keys)
            std::fprintf(stderr, "key 0x%02X set %d type %d shift %u:0x%04X option %u:0x%04X string %zu\n", key.vk,
                         key.set, static_cast<int>(key.type), key.shiftCode.type, key.shiftCode.code,
                         key.optionCode.type, key.optionCode.code, key.string.size());
        for (const StoryFake& fake : story_.fakes) std::fprintf(stderr, "fake 0x%02X -> 0x%02X\n", fake.vk, fake.code);
    }

    // Rebuilds the layout in place, so the object handed to the engine stays the same one. When a
    // story defines the same set and key twice, the later definition wins.
    void buildLayout(ServiceKeyLayout& layout, bool withKeys) {
        layout = ServiceKeyLayout{};
        if (!withKeys) return;
        layout.shiftKey = story_.shiftKey;
        for (const StoryKey& key : story_.keys) {
            layout.keyType[key.set][key.vk] = static_cast<std::uint8_t>(key.type);
            layout.shiftCode[key.set][key.vk] = key.shiftCode;
            layout.optionCode[key.set][key.vk] = key.optionCode;
            // make_unique zeroes the array, so the extra element is the terminator, and an empty
            // string still gets a valid pointer.
            auto text = std::make_unique<char16_t[]>(key.string.size() + 1);
            std::copy(key.string.begin(), key.string.end(), text.get());
            layout.string[key.set][key.vk] = std::move(text);
            layout.stringLength[key.set][key.vk] = static_cast<std::uint8_t>(key.string.size());
        }
        for (const StoryFake& fake : story_.fakes) {
            // The flag is set even when the fake code is 0, so the engine also meets a faked key
            // without a target.
            layout.fakeFlag[fake.vk] = 1;
            layout.fakeCode[fake.vk] = fake.code;
        }
    }

    void step(const StoryStep& s, std::size_t index) {
        if (index < next_) return; // already played while a menu was open
        next_ = index + 1;
        menuRoundsWithoutInput_ = 0;
        using Kind = StoryStep::Kind;
        switch (s.kind) {
        case Kind::Down:
            heldByUser_[s.vk] = true;
            hardware(s.vk, false);
            break;
        case Kind::Up:
            heldByUser_[s.vk] = false;
            hardware(s.vk, true);
            break;
        case Kind::Wait:
            advance(s.ms);
            break;
        case Kind::SetField:
            *storyField(record_, s.field) = s.value;
            break;
        case Kind::SwapLayout:
            ownLayout_ = !ownLayout_;
            buildLayout(layout_, ownLayout_);
            break;
        case Kind::ToggleExclusion:
            if (exceptions_.empty()) {
                exceptions_.paths.emplace_back(kNotesPath);
            } else {
                exceptions_.paths.clear();
            }
            if (engine_ != nullptr) engine_->forgetFocus();
            break;
        case Kind::Focus:
            focus_ = focus_ == kNotesWindow ? kHomeWindow : kNotesWindow;
            break;
        case Kind::Capture:
            captureAlive_ = true;
            captureReply_ = s.value;
            if (engine_ != nullptr) engine_->state().captureWindow = kCaptureWindow;
            break;
        case Kind::CaptureGone:
            captureAlive_ = false;
            break;
        case Kind::MenuChoice:
            menuChoice_ = s.value;
            break;
        case Kind::Stop:
            if (engine_ != nullptr && !tracking_) {
                engine_->releaseHeldKeys();
                drain();
                menu_.reset();
                engine_.reset();
            }
            break;
        }
    }

    void hardware(BYTE vk, bool up) {
        menuRoundsWithoutInput_ = 0;
        queue_.push_back({vk, up, false, false});
        drain();
    }

    // The device's input queue: what a hook call injects goes to the front, ahead of the delivery of the
    // event that the call let pass. A menu request opens the menu once the keys before it are handled; the
    // keys that come while it is on screen are handled from inside it, as the menu's loop does.
    // The injected keys are counted across the rounds, so that a loop through the menu ends as well.
    void drain() {
        int injected = 0;
        for (;;) {
            drainKeys(injected);
            if (menuRequests_.empty() || menu_ == nullptr) return;
            const MenuRequest request = menuRequests_.front();
            menuRequests_.pop_front();
            const bool loop = ++menuRoundsWithoutInput_ > kMenuRoundsWithoutInput || injected > kInjectedPerEvent;
            if (loop) notice("the action menu opens itself again on its own answer; the user closes it", tracing_);
            const bool closing = userClosesMenu_;
            userClosesMenu_ = closing || loop;
            menu_->showActionMenu(reinterpret_cast<HWND>(request.focus), request.caretFlag);
            userClosesMenu_ = closing;
        }
    }

    void drainKeys(int& injectedSinceInput) {
        int injected = 0;
        while (!queue_.empty()) {
            const QueuedKey key = queue_.front();
            queue_.pop_front();
            if (key.injected && !key.hooked) {
                if (++injected > kInjectedPerEvent) finding("an endless chain of injected keys");
                ++injectedSinceInput;
            }
            if (key.hooked || engine_ == nullptr) {
                deliver(key);
                continue;
            }
            const KBDLLHOOKSTRUCT event{key.vk, 0, key.injected ? LLKHF_INJECTED : 0u, GetTickCount(), 0};
            inHook_ = true;
            const bool swallow = engine_->onKeyEvent(key.up ? WM_KEYUP : WM_KEYDOWN, event);
            inHook_ = false;
            if (tracing_) {
                const auto& st = engine_->state();
                std::fprintf(stderr, "@%llu %s%s:0x%02X %s  (pending 0x%02X/%d state %d)\n",
                             static_cast<unsigned long long>(now_), key.injected ? "~" : "", key.up ? "u" : "d",
                             key.vk, swallow ? "swallow" : "pass", st.pendingKey, st.pendingSet,
                             static_cast<int>(st.keyState));
            }
            if (!swallow) queue_.push_front({key.vk, key.up, key.injected, true});
            queue_.insert(queue_.begin(), injectedDuringCall_.begin(), injectedDuringCall_.end());
            injectedDuringCall_.clear();
        }
    }

    void deliver(const QueuedKey& key) {
        BYTE& state = keys_[key.vk];
        if (key.up) {
            state &= static_cast<BYTE>(~kDown);
        } else {
            // Caps Lock flips only on the change from up to down; auto-repeat while it is held
            // leaves it alone.
            if ((state & kDown) == 0 && key.vk == VK_CAPITAL) state ^= kToggled;
            state |= kDown;
        }
    }

    // For id 0 the period must be 0 too, so the call finds a free slot. A null result means that
    // the id is not running or, for 0, that the table is full.
    Timer* findTimer(UINT_PTR id) {
        for (Timer& t : timers_)
            if (t.id == id && (id != 0 || t.period == 0)) return &t;
        return nullptr;
    }

    // Fires every timer due within the span, earliest first and by slot order on a tie. With a 300
    // ms timer set at 0, advance(700) fires it at 300 and 600 and ends at 700.
    void advance(std::uint64_t ms) {
        const std::uint64_t target = now_ + ms;
        for (;;) {
            Timer* due = nullptr;
            for (Timer& t : timers_)
                if (t.period != 0 && t.due <= target && (due == nullptr || t.due < due->due)) due = &t;
            if (due == nullptr) break;
            now_ = std::max(now_, due->due);
            // Copied, and the next due time set, before the engine is called: its handler may kill
            // or re-arm this timer, and that must have the last word.
            const UINT_PTR id = due->id;
            // A timer that falls due again and again without an end is what the quiet period must not see.
            due->due = now_ + due->period;
            if (engine_ != nullptr) {
                engine_->onTimer(id);
            } else {
                // After a Stop nobody handles the timer, so it ends at its first due time instead
                // of repeating until check().
                KillTimer(id);
            }
            // Keys injected by the handler are handled at the time of this firing, before a later
            // timer can run.
            drain();
            // The count covers the whole story. One timer with a 1 ms period fires 600,000 times
            // in the quiet period, well below the limit, and is left for check() to report.
            if (++firings_ > 10'000'000) finding("timers that never stop");
        }
        now_ = target;
    }

    // Keys and timers are checked even after a Stop, since a stopped service must leave nothing
    // held either. The engine's own state can be checked only while it exists.
    void check() {
        for (unsigned vk = 0; vk < 256; ++vk) {
            if ((keys_[vk] & kDown) == 0) continue;
            std::fprintf(stderr, "engine_keys: key 0x%02X is still down\n", vk);
            std::abort();
        }
        for (const Timer& t : timers_) {
            if (t.period == 0) continue;
            std::fprintf(stderr, "engine_keys: timer 0x%lX still runs\n", static_cast<unsigned long>(t.id));
            std::abort();
        }
        if (engine_ == nullptr) return;
        if (engine_->state().shiftInjected || engine_->state().ctrlInjected)
            finding("an injected modifier is still held");
        if (engine_->state().bracketDepth != 0) finding("a bracket is still open");
    }

    const KeyStory& story_;
    ServiceKeyLayout layout_;
    // The live settings, which SetField steps change; the story's own record stays as it was read.
    SettingsRecord record_;
    ServiceExceptionList exceptions_;
    std::unique_ptr<Engine> engine_;
    // Declared after `engine_` so that it is destroyed first, the same order that Stop follows.
    std::unique_ptr<ActionMenu> menu_;
    bool ownLayout_ = true;

    std::array<BYTE, 256> keys_{};
    std::array<bool, 256> heldByUser_{};
    std::deque<QueuedKey> queue_;
    std::vector<QueuedKey> injectedDuringCall_;
    std::deque<MenuRequest> menuRequests_;
    bool inHook_ = false;
    // TAPVANE_FUZZ_TRACE=1 prints every hook decision, for reading a finding.
    bool tracing_ = std::getenv("TAPVANE_FUZZ_TRACE") != nullptr;
    bool tracking_ = false;
    bool userClosesMenu_ = false;
    int menuRoundsWithoutInput_ = 0;
    std::array<Timer, kTimerSlots> timers_{};
    std::uint64_t now_ = 0;
    std::uint64_t firings_ = 0;
    HWND focus_ = kNotesWindow;
    bool captureAlive_ = false;
    LRESULT captureReply_ = 0;
    std::uint16_t menuChoice_ = 0;
    std::size_t next_ = 0;
};

} // namespace
} // namespace tapvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tapvane::fuzz::KeyStory story = tapvane::fuzz::readStory({data, size});
    // Each input gets a new World, so nothing held or running carries over and a finding depends
    // on its input alone.
    tapvane::fuzz::World world(story);
    world.play();
    return 0;
}
