/*
 * Turns text scripts into hook calls, timer callbacks and changes of device state, and reads the
 * outcome back from a single call log. A script is split by run and carried out token by token in
 * play; key tokens go through key, which gets the engine's decision in hook and then drains the
 * device's injected and posted queues in deliverPending. Time tokens go through advance, which
 * drains the same queues after each timer that fires. Decisions and effects land in device.log in
 * the order they happen, so trace only filters and prints.
 */
#include "tests/service/EngineHarness.h"

#include "service/actionmenu/MenuCommands.h"

#include <ce/keyboard.h>
#include <ce/messages.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>

namespace tapvane::service::testing {

namespace {

constexpr UINT kSysKeyDown = 260;
// Milliseconds; long against timers of a few hundred, so whatever is still pending has time to
// fire.
constexpr std::uint64_t kLongPause = 60'000;

std::optional<unsigned> parseKey(std::string_view name) {
    // Virtual-key codes of letters and digits equal their uppercase ASCII codes, so the character
    // is the answer. Lowercase names are rejected.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        return static_cast<unsigned>(name[0]);
    }
    static constexpr std::pair<std::string_view, unsigned> kNames[] = {
        {"Shift", VK_SHIFT},  {"Control", VK_CONTROL}, {"CapsLock", VK_CAPITAL},
        {"Enter", VK_RETURN}, {"Left", VK_LEFT},       {"Up", VK_UP},
        {"Right", VK_RIGHT},  {"Down", VK_DOWN},       {"Delete", VK_DELETE},
    };
    for (const auto& [text, vk] : kNames) {
        if (name == text) return vk;
    }
    // Key 0, the bracket key, can be written only this way, as 0x00. A bare "0x" has no digits and
    // is refused.
    if (name.size() > 2 && name.substr(0, 2) == "0x") {
        unsigned vk = 0;
        const auto [end, error] = std::from_chars(name.data() + 2, name.data() + name.size(), vk, 16);
        if (error == std::errc{} && end == name.data() + name.size()) return vk;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> parseNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole operand must be a decimal number: "12x", "-1" and an empty operand all make the
    // token bad.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

} // namespace

KeyCode charCode(char16_t c) {
    return KeyCode{static_cast<std::uint16_t>(CodeType::Char), c};
}

KeyCode vkeyCode(unsigned vk) {
    return KeyCode{static_cast<std::uint16_t>(CodeType::VKey), static_cast<std::uint16_t>(vk)};
}

void setString(ServiceKeyLayout& layout, int set, unsigned vk, std::u16string_view text) {
    // One element more than the text, zeroed by make_unique, leaves a terminator that the stored
    // length does not count: "eE1" takes four elements and has length 3. The length is kept in 8
    // bits, so text must not exceed 255 characters.
    auto copy = std::make_unique<char16_t[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), copy.get());
    layout.string[set][vk] = std::move(copy);
    layout.stringLength[set][vk] = static_cast<std::uint8_t>(text.size());
}

void defineStandardKeys(ServiceKeyLayout& layout) {
    constexpr auto kChar = static_cast<std::uint8_t>(CodeType::Char);
    constexpr auto kVKey = static_cast<std::uint8_t>(CodeType::VKey);

    layout.keyType[0]['E'] = kChar;
    layout.shiftCode[0]['E'] = charCode(u'E');
    layout.optionCode[0]['E'] = charCode(u'3');
    setString(layout, 0, 'E', u"eE1");
    layout.keyType[1]['E'] = kChar;
    layout.shiftCode[1]['E'] = charCode(u'e');
    layout.optionCode[1]['E'] = charCode(u'#');

    layout.keyType[0]['Q'] = kVKey;
    layout.shiftCode[0]['Q'] = vkeyCode('Q');
    layout.optionCode[0]['Q'] = charCode(u'1');
    setString(layout, 0, 'Q', u"qQ1");
    layout.keyType[1]['Q'] = kVKey;
    layout.shiftCode[1]['Q'] = charCode(u'q');
    layout.optionCode[1]['Q'] = charCode(u'!');

    layout.keyType[0]['F'] = kVKey;
    // The fake flag and code are indexed by key alone, unlike the codes and strings, which exist
    // once per set.
    layout.fakeFlag['F'] = 1;
    layout.fakeCode['F'] = 'G';
    layout.keyType[0]['G'] = kChar;
    layout.shiftCode[0]['G'] = charCode(u'G');
    layout.optionCode[0]['G'] = charCode(u'7');

    layout.keyType[0]['Z'] = kVKey;
    layout.fakeFlag['Z'] = 1;
    layout.fakeCode['Z'] = 0;
    layout.keyType[0]['C'] = kChar;
    layout.fakeFlag['C'] = 1;
    layout.fakeCode['C'] = 'X';

    layout.keyType[0]['W'] = kVKey;
    layout.shiftCode[0]['W'] = charCode(u'W');
    layout.optionCode[0]['W'] = charCode(u'2');
    layout.fakeFlag['W'] = 1;
    layout.fakeCode['W'] = 'V';
    layout.keyType[0]['Y'] = kVKey;
    layout.shiftCode[0]['Y'] = charCode(u'Y');
    layout.optionCode[0]['Y'] = charCode(u'6');
    layout.fakeFlag['Y'] = 1;
    layout.fakeCode['Y'] = 0;

    layout.keyType[0]['R'] = kChar;
    layout.optionCode[0]['R'] = charCode(u'4');
}

// The engine is built from layout, record, exceptions and device, which must therefore stay
// declared before it in the class. They get their contents only in this body.
EngineHarness::EngineHarness() : engine(layout, record, exceptions, device) {
    applyDefaults(record);
    defineStandardKeys(layout);
    constexpr RECT kFullScreen{0, 22, 240, 294};
    device.addWindow({kNotesWindow, 10, kCaretPosition, kFullScreen});
    device.addWindow({kHomeWindow, 20, 0, RECT{10, 40, 231, 281}});
    device.addWindow({kSecondNotesWindow, 10, kCaretPosition, kFullScreen});
    device.addProcess(10, u"\\Windows\\notes.exe");
    device.addProcess(20, u"\\Windows\\home.exe");
    device.focus = windowHandle(kNotesWindow);
}

void EngineHarness::withActionMenu() {
    actionMenu = std::make_unique<ActionMenu>(engine, record, device, device);
}

bool EngineHarness::hook(UINT message, unsigned vk, bool injected) {
    // The entry is logged before the engine runs, so the calls the engine makes follow their
    // decision in the trace. The decision is filled in through this index afterwards.
    const std::size_t at = device.log.size();
    device.record(Op::Decision,
                  {static_cast<std::intptr_t>(message), static_cast<std::intptr_t>(vk), 0, injected});
    const KBDLLHOOKSTRUCT event{vk, 0, injected ? LLKHF_INJECTED : 0, static_cast<DWORD>(device.now), 0};
    const bool swallow = engine.onKeyEvent(message, event);
    device.log[at].args[2] = swallow;
    // A swallowed event never reaches the key state: after "d:Q swallow", Q still reads as up. The
    // update comes after the engine call, so the engine sees the state from before the event.
    if (!swallow) updateKeyState(message, vk);
    return swallow;
}

void EngineHarness::updateKeyState(UINT message, unsigned vk) {
    if (vk >= 256) return;
    if (message == WM_KEYDOWN) {
        // CapsLock toggles on the first key-down only; auto-repeat finds the key already down. The
        // test must precede the assignment below, or it would never succeed.
        if (vk == VK_CAPITAL && !device.keyDown[vk]) device.keyToggled[vk] = !device.keyToggled[vk];
        device.keyDown[vk] = true;
    } else if (message == WM_KEYUP) {
        device.keyDown[vk] = false;
    }
}

void EngineHarness::deliverPending() {
    // A nested call returns at once and leaves its events to the loop already running, which keeps
    // their order.
    if (delivering_) return;
    delivering_ = true;
    for (;;) {
        // Injected events go first: a posted message is handled only once no injected event is
        // left. Without loopback they are just removed, since the log already holds them.
        if (!device.injected.empty()) {
            const auto event = device.injected.front();
            device.injected.erase(device.injected.begin());
            if (loopback) {
                // As the device's queue does: what the hook injects now comes back next, ahead of the rest.
                const auto waiting = static_cast<std::ptrdiff_t>(device.injected.size());
                const bool up = (event.flags & KEYEVENTF_KEYUP) != 0;
                hook(up ? WM_KEYUP : WM_KEYDOWN, event.vk, true);
                // Moves what the hook appended to the front. With B and C waiting and X injected
                // while A is handled, B C X becomes X B C; with nothing appended the rotation
                // changes nothing.
                std::rotate(device.injected.begin(), device.injected.begin() + waiting, device.injected.end());
            }
            continue;
        }
        if (!device.posted.empty()) {
            const auto message = device.posted.front();
            device.posted.erase(device.posted.begin());
            // Other posted messages, and this one while no action menu is connected, are dropped
            // here; their log entries remain.
            if (message.message == WM_SHOW_ACTION_MENU && actionMenu != nullptr) {
                actionMenu->showActionMenu(reinterpret_cast<HWND>(message.wParam), message.lParam);
            }
            continue;
        }
        break;
    }
    delivering_ = false;
}

bool EngineHarness::key(UINT message, unsigned vk, bool injected) {
    const bool swallow = hook(message, vk, injected);
    deliverPending();
    return swallow;
}

void EngineHarness::stop() {
    engine.releaseHeldKeys();
    deliverPending();
}

void EngineHarness::advance(std::uint64_t ms) {
    device.advance(ms, [this](UINT_PTR id) {
        // Logged before the engine is told, so the effects follow their "fire:" line. Draining
        // inside the callback settles them before the next timer of the same stretch.
        device.record(Op::Fire, {static_cast<std::intptr_t>(id)});
        engine.onTimer(id);
        deliverPending();
    });
}

bool EngineHarness::play(std::string_view token) {
    // An event of another injector, or one the test injects in the engine's place.
    const bool injected = token.starts_with('~');
    if (injected) token.remove_prefix(1);
    const auto colon = token.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view verb = token.substr(0, colon);
    const std::string_view operand = token.substr(colon + 1);
    if (verb == "d" || verb == "u" || verb == "s") {
        const auto vk = parseKey(operand);
        if (!vk) return false;
        key(verb == "d" ? WM_KEYDOWN : verb == "u" ? WM_KEYUP : kSysKeyDown, *vk, injected);
        return true;
    }
    // Only key events can be marked as injected, so "~t:50" is a bad token.
    if (injected) return false;
    const auto value = parseNumber(operand);
    if (!value) return false;
    if (verb == "t") {
        // Logged first, so that "t:160" stands ahead of the timers firing within it.
        device.record(Op::Pause, {static_cast<std::intptr_t>(*value)});
        advance(*value);
    } else if (verb == "tick") {
        device.setTickCount(static_cast<DWORD>(*value));
    } else if (verb == "focus") {
        device.focus = windowHandle(*value);
    } else if (verb == "capture") {
        // An unknown number becomes a new window of process 30 without a caret; an existing window
        // is reused. "gone" later removes the window but leaves the engine's captureWindow set.
        if (device.findWindow(windowHandle(*value)) == nullptr) device.addWindow({*value, 30, 0, RECT{}});
        engine.state().captureWindow = windowHandle(*value);
    } else if (verb == "reply") {
        device.captureReply = static_cast<LRESULT>(*value);
    } else if (verb == "gone") {
        device.removeWindow(*value);
    } else {
        return false;
    }
    return true;
}

void EngineHarness::run(std::string_view script) {
    std::istringstream tokens{std::string(script)};
    std::string token;
    for (int position = 1; tokens >> token; ++position) {
        if (!play(token)) {
            ADD_FAILURE() << "bad script token " << position << ": \"" << token << "\"";
            // Later tokens would play into a state the script did not intend, so the script ends
            // here. The failure is not fatal and the calling test goes on.
            return;
        }
    }
}

std::vector<std::string> EngineHarness::trace(std::size_t from) const {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < device.log.size(); ++i) {
        const Call& call = device.log[i];
        // Other logged calls are left out, so a trace does not depend on what the engine merely
        // asks the device.
        if (isEffect(call.op) || call.op == Op::Decision || call.op == Op::Fire || call.op == Op::Pause) {
            lines.push_back(describe(call));
        }
    }
    return lines;
}

::testing::AssertionResult EngineHarness::quietAfterLongPause() {
    const std::size_t mark = device.log.size();
    // Calls advance directly instead of playing a "t:" token, which would log a pause and make the
    // trace below non-empty.
    advance(kLongPause);
    const auto lines = trace(mark);
    const EngineState& state = engine.state();
    const bool modifierHeld = state.shiftInjected || state.ctrlInjected;
    if (lines.empty() && device.activeTimers() == 0 && !modifierHeld) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (modifierHeld) failure << "an injected Shift or Control is still held down; ";
    failure << "after a long pause, " << device.activeTimers()
            << " timer(s) still run and the trace goes on:";
    for (const auto& line : lines)
        failure << "\n  " << line;
    return failure;
}

} // namespace tapvane::service::testing
