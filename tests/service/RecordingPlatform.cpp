#include "tests/service/RecordingPlatform.h"

#include "service/actionmenu/MenuCommands.h"
#include "service/engine/Emitter.h"
#include "service/engine/Timers.h"

#include <ce/keyboard.h>
#include <ce/messages.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace tapvane::service::testing {

namespace {

// Compared with the window argument as it is logged, a handle cast to a signed integer, so a
// handle with all bits set matches.
constexpr std::intptr_t kFocusTarget = -1;
// Handles here are plain numbers that nothing dereferences; they only have to be non-null and
// distinct. Popup positions 0 and 1 become 0x70 and 0x71.
constexpr std::intptr_t kMenuHandle = 0x66;
constexpr std::intptr_t kPopupHandleBase = 0x70;
// Known to FindWindowW and IsWindowVisible only. It is not in the windows list, so GetWindowRect
// fails for it unless a test adds a window with this number.
constexpr std::uintptr_t kMenuWindowHandle = 0x4D;
// The key event on the wire, written out here so that a wrong constant in the engine shows.
constexpr std::intptr_t kKeyEventCommand = 100;
// SendMessageW checks the payload against sizeof(KBDLLHOOKSTRUCT) while describeSend checks this
// number, so a key event is shown as "capture:" only if both agree.
constexpr std::intptr_t kKeyEventSize = 20;

// Upper-case digits without padding, so 0x1FF prints as "0x1FF". The longest result, 18 characters
// and the terminator, fits the buffer.
std::string hex(std::uintptr_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

std::string number(std::intptr_t value) {
    return std::to_string(value);
}

// Decimal, so that the window a scenario names as 9 appears as "h9".
std::string window(std::intptr_t handle) {
    return "h" + number(handle);
}

// Printable ASCII stands for itself. A space falls outside the range and becomes "U+0020", which
// keeps blanks out of the token.
std::string character(std::intptr_t c) {
    if (c > 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The bracket key gets its own signs, so an injected pair around a group of keys reads "+[" ...
// "+]". A message other than key-down or key-up keeps its number, as in "m260:E".
std::string keyMessage(std::intptr_t message, std::intptr_t vk) {
    if (vk == kBracketVk && message == WM_KEYDOWN) return "[";
    if (vk == kBracketVk && message == WM_KEYUP) return "]";
    const std::string key = keyName(static_cast<unsigned>(vk));
    if (message == WM_KEYDOWN) return "d:" + key;
    if (message == WM_KEYUP) return "u:" + key;
    return "m" + number(message) + ":" + key;
}

// The short form needs a zero scan code, zero extra info and exactly one of the two silent flag
// values. Anything else is spelled out in full, so that an unexpected argument makes the trace
// differ instead of hiding behind "+d:".
std::string describeInjection(const Call& call) {
    const auto vk = call.args[0];
    const auto flags = call.args[2];
    if (call.args[1] == 0 && call.args[3] == 0) {
        if (flags == kSilentKeyDown) return "+" + keyMessage(WM_KEYDOWN, vk);
        if (flags == kSilentKeyUp) return "+" + keyMessage(WM_KEYUP, vk);
    }
    return "+keybd_event(" + keyName(static_cast<unsigned>(vk)) + ", " + number(call.args[1]) + ", " +
           hex(static_cast<std::uintptr_t>(flags)) + ", " + number(call.args[3]) + ")";
}

// Arguments in logged order: window, key, key state flags, count, first shift state, first
// character. The short forms require the focus target, key 0 and a count of 1; with a count of 0
// the last two are -1.
std::string describeKeybdMessage(const Call& call) {
    const auto& a = call.args;
    const bool single = a[0] == kFocusTarget && a[1] == 0 && a[3] == 1;
    // Both the key state and the shift state must carry the erase flags; if only one does, the
    // full form is printed.
    if (single && a[2] == kEraseKeyStateFlags && a[4] == kEraseKeyStateFlags && a[5] == kEraseCharacter) {
        return "erase";
    }
    if (single && a[2] == 0 && a[4] == 0) return "char:" + character(a[5]);
    return "PostKeybdMessage(" + number(a[0]) + ", " + number(a[1]) + ", " +
           hex(static_cast<std::uintptr_t>(a[2])) + ", " + number(a[3]) + ", {" +
           hex(static_cast<std::uintptr_t>(a[4])) + "}, {" + character(a[5]) + "})";
}

// The meaning of a[3] to a[5] depends on the message: for WM_COPYDATA they are the payload's
// command, size and key code, otherwise a[3] is lParam and the rest stay 0.
std::string describeSend(const Call& call) {
    const auto& a = call.args;
    if (a[1] == static_cast<std::intptr_t>(WM_COPYDATA)) {
        // wParam carries the key message. Window 9 with WM_KEYDOWN, command 100, size 20 and key E
        // gives "capture:h9 d:E".
        if (a[3] == kKeyEventCommand && a[4] == kKeyEventSize) {
            return "capture:" + window(a[0]) + " " + keyMessage(a[2], a[5]);
        }
        return "copydata:" + window(a[0]) + " " + number(a[3]) + "/" + number(a[4]);
    }
    if (a[1] == static_cast<std::intptr_t>(kEditSetSelection)) {
        return "setsel:" + window(a[0]) + " " + number(a[2]) + "," + number(a[3]);
    }
    return "send:" + window(a[0]) + " " + number(a[1]) + " " + number(a[2]) + "," + number(a[3]);
}

// a[0] is the resource id for LoadMenuW and a menu handle for the other operations, where the text
// leaves it out.
std::string describeMenu(const Call& call) {
    const auto& a = call.args;
    switch (call.op) {
    case Op::LoadMenuW:
        return "menu:load " + number(a[0]);
    case Op::GetSubMenu:
        return "menu:popup " + number(a[1]);
    case Op::CheckMenuRadioItem:
        return "menu:radio " + number(a[1]) + "-" + number(a[2]) + " " + number(a[3]) + " by " + number(a[4]);
    case Op::TrackPopupMenuEx:
        return "menu:track " + hex(static_cast<std::uintptr_t>(a[1])) + " " + number(a[2]) + "," +
               number(a[3]);
    case Op::DestroyMenu:
        return "menu:destroy";
    default:
        return "menu:?";
    }
}

} // namespace

// Letters and digits have their ASCII codes as virtual key codes. Unnamed codes print whole,
// without cutting to a byte, so 0x10045 is not shown as E.
std::string keyName(unsigned vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
    switch (vk) {
    case VK_SHIFT:
        return "Shift";
    case VK_CONTROL:
        return "Control";
    case VK_CAPITAL:
        return "CapsLock";
    case VK_RETURN:
        return "Enter";
    case VK_LEFT:
        return "Left";
    case VK_UP:
        return "Up";
    case VK_RIGHT:
        return "Right";
    case VK_DOWN:
        return "Down";
    case VK_DELETE:
        return "Delete";
    default:
        return hex(vk);
    }
}

// The hold-off timer is tested first because its name has no key; the other ids are split into a
// kind and a key. An unknown kind prints the raw id.
std::string timerName(UINT_PTR id) {
    if (id == TIMER_HOLD_OFF) return "holdoff";
    const std::string key = keyName(static_cast<unsigned>(timerVk(id)));
    switch (timerKind(id)) {
    case kTimerKindHold:
        return "hold:" + key;
    case kTimerKindDoubleClick:
        return "dclick:" + key;
    case kTimerKindCycleRepeat:
        return "cycle:" + key;
    default:
        return hex(id);
    }
}

// Decision, Fire and Pause also give false, although traces contain them, so a filter built on
// this has to admit them separately. A new operation counts as a query until it is listed here.
bool isEffect(Op op) {
    switch (op) {
    case Op::keybd_event:
    case Op::PostKeybdMessage:
    case Op::SetTimer:
    case Op::KillTimer:
    case Op::SendMessageW:
    case Op::PostMessageW:
    case Op::LoadMenuW:
    case Op::GetSubMenu:
    case Op::CheckMenuRadioItem:
    case Op::TrackPopupMenuEx:
    case Op::DestroyMenu:
    case Op::saveRecord:
        return true;
    default:
        return false;
    }
}

std::string describe(const Call& call) {
    const auto& a = call.args;
    switch (call.op) {
    case Op::keybd_event:
        return describeInjection(call);
    case Op::PostKeybdMessage:
        return describeKeybdMessage(call);
    case Op::SetTimer:
        return "set:" + timerName(static_cast<UINT_PTR>(a[0])) + "/" + number(a[1]);
    case Op::KillTimer:
        return "kill:" + timerName(static_cast<UINT_PTR>(a[0]));
    case Op::Fire:
        return "fire:" + timerName(static_cast<UINT_PTR>(a[0]));
    case Op::Pause:
        return "t:" + number(a[0]);
    case Op::SendMessageW:
        return describeSend(call);
    case Op::PostMessageW:
        return "post:" + number(a[0]) + " " + window(a[1]) + " " + hex(static_cast<std::uintptr_t>(a[2]));
    case Op::saveRecord:
        return "save:cursorMode=" + number(a[0]);
    // Arguments: message, key, swallowed, looped back. A swallowed key-up of A that came back from
    // an injection reads "~u:A swallow".
    case Op::Decision:
        return std::string(a[3] != 0 ? "~" : "") + keyMessage(a[0], a[1]) +
               (a[2] != 0 ? " swallow" : " pass");
    case Op::LoadMenuW:
    case Op::GetSubMenu:
    case Op::CheckMenuRadioItem:
    case Op::TrackPopupMenuEx:
    case Op::DestroyMenu:
        return describeMenu(call);
    default:
        // Queries show the enumerator's number, which shifts when Op is reordered.
        return "query:" + number(static_cast<int>(call.op)) + " " + number(a[0]);
    }
}

// Reserving the queues as well as the log keeps recorded calls from allocating until a list
// outgrows its reserve, for example 256 waiting injections or 64 waiting posts.
RecordingPlatform::RecordingPlatform() {
    log.reserve(kLogCapacity);
    posted.reserve(64);
    injected.reserve(256);
    windows.reserve(16);
    processes.reserve(16);
    savedRecords.reserve(16);
}

void RecordingPlatform::append(Op op, std::initializer_list<std::intptr_t> args) {
    Call call{op, {}};
    std::copy(args.begin(), args.end(), call.args.begin());
    log.push_back(call);
}

// Counts from the start of the log, not from a test's mark.
std::size_t RecordingPlatform::count(Op op) const {
    return static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(), [op](const Call& c) { return c.op == op; }));
}

void RecordingPlatform::keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extraInfo) {
    record(Op::keybd_event,
           {vk, scan, static_cast<std::intptr_t>(flags), static_cast<std::intptr_t>(extraInfo)});
    // Only queued: keyDown does not change here, so a key state query made right afterwards still
    // gives the old answer.
    if (recording) injected.push_back({vk, flags});
}

BOOL RecordingPlatform::PostKeybdMessage(HWND hwnd, UINT vk, UINT keyStateFlags, UINT count,
                                         const UINT* shiftStates, const UINT* characters) {
    // Only the first shift state and character are logged, and the arrays are not read at all when
    // count is 0.
    record(Op::PostKeybdMessage,
           {reinterpret_cast<std::intptr_t>(hwnd), static_cast<std::intptr_t>(vk),
            static_cast<std::intptr_t>(keyStateFlags), static_cast<std::intptr_t>(count),
            count > 0 ? static_cast<std::intptr_t>(shiftStates[0]) : -1,
            count > 0 ? static_cast<std::intptr_t>(characters[0]) : -1});
    return TRUE;
}

SHORT RecordingPlatform::GetAsyncKeyState(int vk) {
    record(Op::GetAsyncKeyState, vk);
    const bool down = static_cast<unsigned>(vk) < keyDown.size() && keyDown[static_cast<std::size_t>(vk)];
    return down ? static_cast<SHORT>(0x8000) : 0;
}

UINT RecordingPlatform::GetAsyncShiftFlags(UINT vk) {
    record(Op::GetAsyncShiftFlags, static_cast<std::intptr_t>(vk));
    if (vk >= 256) return 0;
    UINT flags = 0;
    if (keyToggled[vk]) flags |= KeyStateToggledFlag;
    if (keyDown[vk]) flags |= KeyStateDownFlag;
    if (keyCapital[vk]) flags |= KeyShiftCapitalFlag;
    return flags;
}

DWORD RecordingPlatform::GetTickCount() {
    record(Op::GetTickCount);
    return tickOffset + static_cast<DWORD>(now);
}

HWND RecordingPlatform::foregroundKeyboardTarget() {
    record(Op::foregroundKeyboardTarget);
    return focus;
}

// The pointer leads into the windows vector, so adding or removing a window may invalidate it.
const RecordingPlatform::Window* RecordingPlatform::findWindow(HWND hwnd) const {
    const auto handle = handleNumber(hwnd);
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [handle](const Window& w) { return w.handle == handle; });
    return it != windows.end() ? &*it : nullptr;
}

void RecordingPlatform::removeWindow(std::uintptr_t handle) {
    std::erase_if(windows, [handle](const Window& w) { return w.handle == handle; });
}

DWORD RecordingPlatform::GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    record(Op::GetWindowThreadProcessId, reinterpret_cast<std::intptr_t>(hwnd));
    const Window* w = findWindow(hwnd);
    if (processId != nullptr) *processId = w != nullptr ? w->process : 0;
    return w != nullptr ? 1 : 0;
}

DWORD RecordingPlatform::GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) {
    const auto id = static_cast<DWORD>(handleNumber(module));
    record(Op::GetModuleFileNameW, static_cast<std::intptr_t>(id), static_cast<std::intptr_t>(size));
    const auto it =
        std::find_if(processes.begin(), processes.end(), [id](const Process& p) { return p.id == id; });
    if (it == processes.end() || size == 0) return 0;
    const auto copied = static_cast<DWORD>(std::min<std::size_t>(it->path.size(), size));
    std::copy_n(it->path.data(), copied, buffer);
    if (copied < size) buffer[copied] = 0;
    return copied;
}

RecordingPlatform::Timer* RecordingPlatform::findActive(UINT_PTR id) {
    for (std::size_t i = 0; i < activeTimers_; ++i)
        if (timers_[i].id == id) return &timers_[i];
    return nullptr;
}

UINT_PTR RecordingPlatform::SetTimer(UINT_PTR id, UINT elapse) {
    record(Op::SetTimer, static_cast<std::intptr_t>(id), static_cast<std::intptr_t>(elapse));
    // Setting a timer that runs already starts its period again.
    Timer* timer = findActive(id);
    if (timer == nullptr) {
        if (activeTimers_ == timers_.size()) return 0;
        timer = &timers_[activeTimers_++];
    }
    const UINT period = std::max<UINT>(elapse, 1);
    *timer = Timer{id, period, now + period, ++timerOrder_};
    return id;
}

BOOL RecordingPlatform::KillTimer(UINT_PTR id) {
    record(Op::KillTimer, static_cast<std::intptr_t>(id));
    Timer* timer = findActive(id);
    if (timer == nullptr) return FALSE;
    *timer = timers_[--activeTimers_];
    return TRUE;
}

RecordingPlatform::Timer* RecordingPlatform::nextDue(std::uint64_t limit) {
    Timer* next = nullptr;
    for (std::size_t i = 0; i < activeTimers_; ++i) {
        Timer& t = timers_[i];
        if (t.due > limit) continue;
        if (next == nullptr || t.due < next->due || (t.due == next->due && t.order < next->order)) next = &t;
    }
    return next;
}

BOOL RecordingPlatform::IsWindow(HWND hwnd) {
    record(Op::IsWindow, reinterpret_cast<std::intptr_t>(hwnd));
    return findWindow(hwnd) != nullptr ? TRUE : FALSE;
}

LRESULT RecordingPlatform::SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        // The payload lives only for the call: read it now.
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const auto* event = static_cast<const KBDLLHOOKSTRUCT*>(data->lpData);
        const bool isKeyEvent = data->cbData == sizeof(KBDLLHOOKSTRUCT) && event != nullptr;
        record(Op::SendMessageW,
               {reinterpret_cast<std::intptr_t>(hwnd), static_cast<std::intptr_t>(message),
                static_cast<std::intptr_t>(wParam), static_cast<std::intptr_t>(data->dwData),
                static_cast<std::intptr_t>(data->cbData),
                isKeyEvent ? static_cast<std::intptr_t>(event->vkCode) : -1});
        return captureReply;
    }
    record(Op::SendMessageW, reinterpret_cast<std::intptr_t>(hwnd), static_cast<std::intptr_t>(message),
                              static_cast<std::intptr_t>(wParam), lParam);
    return 0;
}

HWND RecordingPlatform::FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    record(Op::FindWindowW);
    const bool menuClass =
        className != nullptr && std::u16string_view(className) == u"MNU" && windowName == nullptr;
    return menuClass && menuWindowExists ? windowHandle(kMenuWindowHandle) : nullptr;
}

BOOL RecordingPlatform::IsWindowVisible(HWND hwnd) {
    record(Op::IsWindowVisible, reinterpret_cast<std::intptr_t>(hwnd));
    return handleNumber(hwnd) == kMenuWindowHandle && menuWindowVisible ? TRUE : FALSE;
}

DWORD RecordingPlatform::queryCaretPosition(HWND hwnd) {
    record(Op::queryCaretPosition, reinterpret_cast<std::intptr_t>(hwnd));
    const Window* w = findWindow(hwnd);
    return w != nullptr ? w->caret : 0;
}

BOOL RecordingPlatform::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    record(Op::PostMessageW,
           {static_cast<std::intptr_t>(message), static_cast<std::intptr_t>(wParam), lParam});
    // With recording off the post still reports success, but nothing is queued for delivery.
    if (recording) posted.push_back({message, wParam, lParam});
    return TRUE;
}

BOOL RecordingPlatform::GetWindowRect(HWND hwnd, RECT* rect) {
    record(Op::GetWindowRect, reinterpret_cast<std::intptr_t>(hwnd));
    const Window* w = findWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = w->rect;
    return TRUE;
}

HMENU RecordingPlatform::LoadMenuW(UINT resourceId) {
    record(Op::LoadMenuW, static_cast<std::intptr_t>(resourceId));
    return menuLoads && resourceId == kActionMenuResource ? reinterpret_cast<HMENU>(kMenuHandle) : nullptr;
}

HMENU RecordingPlatform::GetSubMenu(HMENU menu, int position) {
    record(Op::GetSubMenu, reinterpret_cast<std::intptr_t>(menu), position);
    const bool known =
        reinterpret_cast<std::intptr_t>(menu) == kMenuHandle && (position == 0 || position == 1);
    return known ? reinterpret_cast<HMENU>(kPopupHandleBase + position) : nullptr;
}

BOOL RecordingPlatform::CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    record(Op::CheckMenuRadioItem, reinterpret_cast<std::intptr_t>(menu), static_cast<std::intptr_t>(first),
                                    static_cast<std::intptr_t>(last), static_cast<std::intptr_t>(check),
                                    static_cast<std::intptr_t>(flags));
    return TRUE;
}

BOOL RecordingPlatform::TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y) {
    record(Op::TrackPopupMenuEx,
           {reinterpret_cast<std::intptr_t>(menu), static_cast<std::intptr_t>(flags), x, y});
    // The menu's own modal loop: whatever the user does meanwhile.
    if (duringTracking != nullptr) duringTracking(trackingContext);
    // Read after the callback, so what happens during tracking can still change the choice. The
    // flags do not affect the answer.
    return static_cast<BOOL>(menuChoice);
}

BOOL RecordingPlatform::DestroyMenu(HMENU menu) {
    record(Op::DestroyMenu, reinterpret_cast<std::intptr_t>(menu));
    return TRUE;
}

void RecordingPlatform::saveRecord(const SettingsRecord& saved) {
    record(Op::saveRecord, saved.cursorMode);
    savedRecords.push_back(saved);
}

} // namespace tapvane::service::testing
