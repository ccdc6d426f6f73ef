#include "service/engine/Engine.h"

#include "service/engine/Timers.h"
#include "shared/Commands.h"

#include <ce/messages.h>

#include <algorithm>
#include <string_view>

namespace tapvane::service {

namespace {

// The selection modifier counts as held when it is down or in its capital state.
constexpr UINT kSelectionModifierMask = KeyStateDownFlag | KeyShiftCapitalFlag;

constexpr auto kVKeyType = static_cast<std::uint8_t>(CodeType::VKey);

constexpr bool isArrowKey(unsigned vk) {
    return vk >= VK_LEFT && vk <= VK_DOWN;
}

// Enter and the four arrows, as one mask of the codes below 64: the test runs several times an event.
constexpr std::uint64_t kDpadKeyMask = (std::uint64_t{1} << VK_RETURN) | (std::uint64_t{1} << VK_LEFT) |
                                       (std::uint64_t{1} << VK_UP) | (std::uint64_t{1} << VK_RIGHT) |
                                       (std::uint64_t{1} << VK_DOWN);

static_assert(VK_RETURN < 64 && VK_DOWN < 64 && VK_LEFT < VK_DOWN);

constexpr bool isDpadKey(unsigned vk) {
    return vk < 64 && ((kDpadKeyMask >> vk) & 1) != 0;
}

} // namespace

Engine::Engine(const ServiceKeyLayout& layout, const SettingsRecord& record,
               const ServiceExceptionList& exceptions, EnginePlatform& platform)
    : layout_(layout), record_(record), exceptions_(exceptions), platform_(platform), emitter_(platform) {}

bool Engine::onKeyEvent(UINT message, const KBDLLHOOKSTRUCT& event) {
    emitter_.beginHookCall();
    const bool swallow = hookProcedure(message, event);
    emitter_.clearChain();
    emitter_.endHookCall();
    return swallow;
}

bool Engine::hookProcedure(UINT message, const KBDLLHOOKSTRUCT& event) {
    const unsigned vk = event.vkCode;
    const bool injected = (event.flags & LLKHF_INJECTED) != 0;

    // 1. The engine's own brackets; a stray closing bracket never makes the depth negative. Only the engine
    // injects them: a hardware key 0 is a key like any other.
    if (injected && vk == kBracketVk) {
        if (message == WM_KEYDOWN) {
            ++state_.bracketDepth;
        } else if (message == WM_KEYUP && state_.bracketDepth > 0) {
            --state_.bracketDepth;
        }
        return true;
    }
    // 2. Everything inside a bracket is the engine's own output.
    if (injected && state_.bracketDepth != 0) return false;
    // No layout table reaches beyond 255, so no such key can be configured; a capture window still sees it.
    if (vk >= kKeyCodes) return forwardToCapture(message, event);

    KeyPress* press = &state_.hardwarePresses[vk];
    if (injected) {
        // A key the engine injected carries the chain it was injected for; a typed key starts a chain of its
        // own.
        KeySet chain = emitter_.takeProduction(static_cast<BYTE>(vk), message == WM_KEYUP).value_or(KeySet{});
        // A fake chain that comes back to a key it is already producing stops there: that key passes as it
        // is, its key-down and its key-up alike, so every hardware event gives a finite output.
        if (chain.test(vk)) return false;
        chain.set(vk);
        press = findInjectedPress(vk, chain);
        if (press == nullptr && message == WM_KEYDOWN) {
            press = addInjectedPress(vk, chain);
            // With no room to remember the press, the key passes as it is; so does its key-up, which then
            // finds no press.
            if (press == nullptr) return false;
        }
        if (press == nullptr) {
            // An injected key-up whose press was not seen, or another message: nothing of it is kept.
            unrecorded_ = KeyPress{};
            press = &unrecorded_;
        }
    }

    bool swallow = false;
    if (message == WM_KEYUP) {
        swallow = keyUpEvent(event, *press);
        press->down = false;
        if (injected) removeInjectedPress(*press);
    } else {
        if (message == WM_KEYDOWN && !press->down) {
            // A new press: an injected one keeps the chain it was found or added under, a typed key starts
            // a chain of its own.
            press->down = true;
            press->reached = false;
            press->set = -1;
            press->fake = 0;
            press->timed = false;
            if (!injected) press->chain.reset().set(vk);
        }
        swallow = keyDownEvent(message, event, *press);
        if (message == WM_KEYDOWN)
            press->reached = press->reached || !swallow || emitter_.holdsOwnCopy(static_cast<BYTE>(vk));
    }
    return swallow;
}

KeyPress* Engine::findInjectedPress(unsigned vk, const KeySet& chain) {
    for (std::size_t i = 0; i < state_.injectedPressCount; ++i) {
        InjectedPress& held = state_.injectedPresses[i];
        if (held.vk == vk && held.press.chain == chain) return &held.press;
    }
    return nullptr;
}

KeyPress* Engine::addInjectedPress(unsigned vk, const KeySet& chain) {
    if (state_.injectedPressCount == state_.injectedPresses.size()) return nullptr;
    InjectedPress& held = state_.injectedPresses[state_.injectedPressCount++];
    held.vk = static_cast<std::uint8_t>(vk);
    held.press = KeyPress{};
    held.press.chain = chain;
    return &held.press;
}

void Engine::removeInjectedPress(KeyPress& press) {
    for (std::size_t i = 0; i < state_.injectedPressCount; ++i) {
        if (&state_.injectedPresses[i].press != &press) continue;
        state_.injectedPresses[i] = state_.injectedPresses[--state_.injectedPressCount];
        return;
    }
}

inline bool Engine::keyDownEvent(UINT message, const KBDLLHOOKSTRUCT& event, KeyPress& press) {
    const unsigned vk = event.vkCode;
    emitter_.setChain(press.chain);
    // 3.
    if (forwardToCapture(message, event)) return true;
    // 4.
    if (record_.enabled == 0) return false;
    // 5.
    if (state_.menuTracking) return false;
    // 6.
    if (message == WM_KEYDOWN && userHoldsControlFor(vk)) return false;

    // 7. An auto-repeat keeps the set of the press it repeats, whatever Shift did meanwhile.
    int set = 0;
    if (message == WM_KEYDOWN && press.set >= 0) {
        set = press.set;
    } else {
        set = emitter_.isShifted(vk) ? 1 : 0;
        if (message == WM_KEYDOWN) press.set = static_cast<std::int8_t>(set);
    }

    // 8.
    const bool dpadUnderModifier = isDpadKey(vk) && selectionModifierActive();
    if (!dpadUnderModifier && layout_.keyType[set][vk] == 0) return false;

    // 9.
    const HWND focusWindow = platform_.foregroundKeyboardTarget();
    if (isExcluded(message, focusWindow)) return false;

    // 10. A VKey key is held back and re-emitted; a Char key goes through and is corrected afterwards.
    const KeyEvent key{vk, set, platform_.GetTickCount(), layout_.keyType[set][vk] == kVKeyType, focusWindow,
                       press};

    // 11.
    if (message == WM_KEYDOWN) return keyDownProcedure(key);
    return key.swallowKey;
}

inline bool Engine::userHoldsControlFor(unsigned vk) {
    // A Control of our own does not count; nor, for the D-pad, a Control that is the selection modifier.
    if (state_.ctrlInjected || platform_.GetAsyncKeyState(VK_CONTROL) == 0) return false;
    return !(isDpadKey(vk) && layout_.selectionModifier() == VK_CONTROL);
}

inline bool Engine::keyUpEvent(const KBDLLHOOKSTRUCT& event, KeyPress& press) {
    const unsigned vk = event.vkCode;
    // The arrows end the injected Shift and Control whatever state the engine is in by then, so that no
    // injected modifier outlives the keys that caused it.
    const bool releasedModifiers = isArrowKey(vk) && releaseInjectedModifiers();
    // The key was already down when the service started: nothing of its press is known.
    if (!press.down) return forwardToCapture(WM_KEYUP, event);

    // Every key goes up where it went down: an application that has the key-down gets the key-up, whatever
    // the procedure below decides; a press that was swallowed has its release swallowed.
    const bool heldBack = !press.reached;
    emitter_.setChain(press.chain);
    // 3. The capture window still sees the release.
    const bool captured = forwardToCapture(WM_KEYUP, event);
    pendingReleased_ = false;
    if (!captured && !releasedModifiers) keyUpSteps(event, press, heldBack);
    // The release of the pending key's press ends its timing even where the steps above pass it by
    // (capture, deactivated, menu, exclusion, a layout change): otherwise its timers would go on for good.
    if (press.timed && !pendingReleased_) {
        releasePending(KeyEvent{vk, press.set, platform_.GetTickCount(), heldBack, nullptr, press});
    }
    endPress(vk, press);
    return heldBack;
}

inline void Engine::keyUpSteps(const KBDLLHOOKSTRUCT& event, KeyPress& press, bool heldBack) {
    const unsigned vk = event.vkCode;
    // 4., 5.
    if (record_.enabled == 0 || state_.menuTracking) return;
    // 7. The release belongs to the set its press was taken in.
    const int set = press.set >= 0 ? press.set : (emitter_.isShifted(vk) ? 1 : 0);
    // 8.
    const bool dpadUnderModifier = isDpadKey(vk) && selectionModifierActive();
    if (!dpadUnderModifier && layout_.keyType[set][vk] == 0) return;
    // 9.
    const HWND focusWindow = platform_.foregroundKeyboardTarget();
    if (isExcluded(WM_KEYUP, focusWindow)) return;
    // 10., 11.
    keyUpProcedure(KeyEvent{vk, set, platform_.GetTickCount(), heldBack, focusWindow, press});
}

inline void Engine::endPress(unsigned vk, KeyPress& press) {
    // Every key the engine injected down for the press goes up with it.
    if (press.fake != 0) emitter_.keyUp(press.fake);
    press.fake = 0;
    emitter_.forgetOwnCopy(static_cast<BYTE>(vk));
}

bool Engine::sendToCapture(UINT message, const KBDLLHOOKSTRUCT& event) {
    if (!platform_.IsWindow(state_.captureWindow)) {
        state_.captureWindow = nullptr;
        return false;
    }
    // The payload is our own copy and lives only for the call; the capture window copies what it keeps.
    KBDLLHOOKSTRUCT payload = event;
    COPYDATASTRUCT data{CMD_KEY_EVENT, kKeyEventPayloadSize, &payload};
    return platform_.SendMessageW(state_.captureWindow, WM_COPYDATA, message,
                                  reinterpret_cast<LPARAM>(&data)) != 0;
}

inline bool Engine::isExcluded(UINT message, HWND focusWindow) {
    // The focus application is looked up only when the focus window changes, and its path compared only
    // when the process changes: this runs on every key event.
    if (message == WM_KEYDOWN && focusWindow != state_.lastFocusWindow) {
        state_.lastFocusWindow = focusWindow;
        DWORD process = 0;
        if (focusWindow != nullptr) platform_.GetWindowThreadProcessId(focusWindow, &process);
        if (process != state_.lastProcess) {
            state_.excluded = false;
            state_.lastProcess = process;
            if (!exceptions_.empty()) state_.excluded = matchesExceptionList();
        }
    }
    return state_.excluded;
}

bool Engine::matchesExceptionList() {
    state_.processPath[0] = 0;
    // Without a process there is no application to exclude.
    if (state_.lastProcess == 0) return false;
    const auto module = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(state_.lastProcess));
    const DWORD copied = platform_.GetModuleFileNameW(module, state_.processPath.data(),
                                                      static_cast<DWORD>(state_.processPath.size()));
    const std::size_t length = std::min<std::size_t>(copied, state_.processPath.size());
    std::u16string_view path(state_.processPath.data(), length);
    path = path.substr(0, path.find(u'\0'));
    // The device's own case folding, as the configuration program's when it takes the paths. It folds unit
    // by unit, so only paths of the same length can be equal: the others need no call.
    return std::any_of(exceptions_.paths.begin(), exceptions_.paths.end(), [&](const std::u16string& entry) {
        return entry.size() == path.size() &&
               platform_.CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, path.data(),
                                        static_cast<int>(path.size()), entry.data(),
                                        static_cast<int>(entry.size())) == CSTR_EQUAL;
    });
}

inline bool Engine::keyDownProcedure(const KeyEvent& key) {
    // 1.
    if (isDpadKey(key.vk)) {
        const DpadDecision decision = dpad_->dpadKeyDown(key.vk, key.focusWindow, key.swallowKey);
        if (decision != DpadDecision::HandBack) return decision == DpadDecision::Swallow;
    }
    // 2.
    if (layout_.hasNoCodes(key.set, static_cast<int>(key.vk))) return fakeKeyDownWithoutCodes(key);

    bool flushed = false;
    if (key.vk == state_.pendingKey && key.set == state_.pendingSet) {
        // 3.
        switch (state_.keyState) {
        case KeyState::Idle:
            return state_.holdDone || key.swallowKey;
        case KeyState::HoldWait:
            return true; // the keyboard's auto-repeat while the hold is timed
        case KeyState::DoubleClickWait:
            if (secondClick(key)) return true;
            // No double-click action, or too late: the press arms the key again. The earlier press may
            // still be held back when its timer has not fired yet; it comes out before this one is timed.
            flushed = flushReplacedKey();
            break;
        }
    } else {
        // 4.
        flushed = flushReplacedKey();
        state_.pendingKey = static_cast<std::uint16_t>(key.vk);
        state_.pendingSet = static_cast<std::uint8_t>(key.set);
    }
    // 5.
    const bool swallow = arm(key);
    if (flushed && !swallow) {
        // The earlier press has just been injected; letting this key pass would put it ahead of that one.
        emitter_.openBracket();
        emitter_.keyDown(static_cast<BYTE>(key.vk));
        emitter_.closeBracket();
        return true;
    }
    return swallow;
}

bool Engine::secondClick(const KeyEvent& key) {
    const std::uint32_t sinceRelease = key.now - state_.lastUpTick; // unsigned: survives the tick wrap
    if (record_.doubleClickAction == 0 || sinceRelease > record_.doubleClickTimeout) return false;
    const int set = key.set;
    const std::uint8_t type = layout_.keyType[set][key.vk];
    if (record_.doubleClickAction == static_cast<std::uint16_t>(KeyAction::Option)) {
        emitter_.sendCode(key.vk, type, layout_.optionCode[set][key.vk]);
    } else if (record_.doubleClickAction == static_cast<std::uint16_t>(KeyAction::Capital)) {
        emitter_.sendCode(key.vk, type, layout_.shiftCode[set][key.vk]);
    }
    state_.holdDone = true;
    state_.keyState = KeyState::Idle;
    platform_.KillTimer(TIMER_HOLD_OFF);
    if (record_.doubleClickRepeatAfter != 0)
        platform_.SetTimer(TIMER_HOLD_OFF, record_.doubleClickRepeatAfter);
    return true;
}

inline bool Engine::arm(const KeyEvent& key) {
    const int set = key.set;
    const unsigned vk = key.vk;
    const auto action = static_cast<KeyAction>(record_.holdAction);
    const bool armed = (action == KeyAction::Option && layout_.optionCode[set][vk].present()) ||
                       (action == KeyAction::Capital && layout_.shiftCode[set][vk].present()) ||
                       (action == KeyAction::Cycle && layout_.stringLength[set][vk] != 0);
    if (!armed) {
        state_.pendingKey = 0;
        state_.keyState = KeyState::Idle;
        return false;
    }
    state_.cycleIndex = key.swallowKey ? -1 : 0;
    state_.producedFlag = false;
    state_.keyState = KeyState::HoldWait;
    state_.pendingChain = key.press.chain;
    key.press.timed = true;
    platform_.SetTimer(TIMER_HOLD + vk, record_.holdTimeout);
    return key.swallowKey;
}

inline bool Engine::flushReplacedKey() {
    // A VKey key that is replaced while its press is still held back would otherwise never come out:
    // its timers are killed when they fire for a key that is no longer pending, or no longer waiting.
    const unsigned vk = state_.pendingKey;
    if (vk == 0) return false;
    switch (state_.keyState) {
    case KeyState::Idle:
        return false;
    case KeyState::HoldWait:
        platform_.KillTimer(TIMER_HOLD + vk);
        platform_.KillTimer(TIMER_CYCLE_REPEAT + vk);
        if (!isVKey(state_.pendingSet, vk) || state_.producedFlag) return false;
        return emitHeldBack(vk);
    case KeyState::DoubleClickWait:
        if (!isVKey(state_.pendingSet, vk) || (fakes(vk) && layout_.fakeCode[vk] == 0)) return false;
        platform_.KillTimer(TIMER_DOUBLE_CLICK + vk);
        return emitHeldBack(vk);
    }
    return false;
}

bool Engine::emitHeldBack(unsigned vk) {
    // What the held-back key injects belongs to the chain of its own press and to that of the event that
    // lets it out, so that a chain of fakes replacing one another's held-back presses ends too.
    const KeySet& chain = emitter_.chain();
    const KeySet both = chain | state_.pendingChain;
    emitter_.setChain(both);
    const bool emitted = emitHeldBackInChain(vk);
    emitter_.setChain(chain);
    return emitted;
}

bool Engine::emitHeldBackInChain(unsigned vk) {
    if (fakes(vk)) {
        if (layout_.fakeCode[vk] == 0) return false;
        emitter_.emitHeldKey(layout_.fakeCode[vk], state_.pendingSet, Bracket::None);
        return true;
    }
    emitter_.emitHeldKey(static_cast<BYTE>(vk), state_.pendingSet, Bracket::Bracketed);
    return true;
}

inline void Engine::keyUpProcedure(const KeyEvent& key) {
    // 1.
    if (isDpadKey(key.vk) &&
        dpad_->dpadKeyUp(key.vk, key.focusWindow, key.swallowKey) != DpadDecision::HandBack)
        return;
    // 2. A fake key held down for the press goes up with it, whatever the layout says by now.
    if (layout_.hasNoCodes(key.set, static_cast<int>(key.vk))) return;
    releasePending(key);
}

inline void Engine::releasePending(const KeyEvent& key) {
    // 3.
    if (key.vk != state_.pendingKey || key.set != state_.pendingSet) return;
    pendingReleased_ = true;
    // 4.
    state_.lastUpTick = key.now;
    platform_.KillTimer(TIMER_HOLD_OFF);
    state_.holdDone = false;
    // 5.
    switch (state_.keyState) {
    case KeyState::Idle:
        state_.pendingKey = 0;
        return;
    case KeyState::HoldWait:
        keyUpInHoldWait(key);
        return;
    case KeyState::DoubleClickWait:
        return;
    }
}

inline void Engine::keyUpInHoldWait(const KeyEvent& key) {
    const unsigned vk = key.vk;
    platform_.KillTimer(TIMER_HOLD + vk);
    platform_.KillTimer(TIMER_CYCLE_REPEAT + vk);
    if (hasDoubleClickCode(key.set, vk)) {
        if (state_.producedFlag) {
            state_.keyState = KeyState::Idle;
            state_.pendingKey = 0;
            return;
        }
        state_.keyState = KeyState::DoubleClickWait;
        if (!key.swallowKey) return; // a Char key has typed itself; a second press corrects it
        if (fakes(vk) && layout_.fakeCode[vk] == 0) return;
        platform_.SetTimer(TIMER_DOUBLE_CLICK + vk, record_.doubleClickTimeout);
        return;
    }
    // Released before the hold: a held-back key comes out as the single press it was.
    if (key.swallowKey && !state_.producedFlag) {
        if (!fakes(vk)) {
            emitter_.tapKey(static_cast<BYTE>(vk), Bracket::Bracketed);
        } else if (layout_.fakeCode[vk] != 0) {
            emitter_.tapKey(layout_.fakeCode[vk], Bracket::None);
        }
    }
    state_.keyState = KeyState::Idle;
    state_.pendingKey = 0;
}

bool Engine::fakeKeyDownWithoutCodes(const KeyEvent& key) {
    if (!key.swallowKey || !fakes(key.vk)) return false;
    const BYTE fake = layout_.fakeCode[key.vk];
    // An auto-repeat after the layout gave the key another fake lets go of the old one first.
    if (key.press.fake != 0 && key.press.fake != fake) {
        emitter_.keyUp(key.press.fake);
        key.press.fake = 0;
    }
    if (fake == 0) return true;
    emitter_.keyDown(fake);
    key.press.fake = fake;
    return true;
}

void Engine::onTimer(UINT_PTR id) {
    // What a timer injects belongs to the chain of the pending key's press.
    emitter_.setChain(state_.pendingChain);
    timerProcedure(id);
    emitter_.clearChain();
}

void Engine::timerProcedure(UINT_PTR id) {
    // 1.
    if (id == TIMER_HOLD_OFF) {
        platform_.KillTimer(id);
        state_.holdDone = false;
        return;
    }
    // 2. A timer only ever belongs to a key that is pending; none is pending when pendingKey is 0.
    const auto vk = static_cast<unsigned>(timerVk(id));
    const UINT_PTR kind = timerKind(id);
    const bool match = state_.pendingKey != 0 && vk == state_.pendingKey;
    // 3. No second press came.
    if (match && kind == kTimerKindDoubleClick && state_.keyState == KeyState::DoubleClickWait) {
        platform_.KillTimer(id);
        state_.keyState = KeyState::Idle;
        emitHeldBack(vk);
        state_.pendingKey = 0;
        return;
    }
    // 4.
    if (match && kind == kTimerKindCycleRepeat) {
        platform_.KillTimer(id);
        if (state_.cycleIndex == -1) platform_.SetTimer(TIMER_HOLD + vk, record_.holdTimeout);
        return;
    }
    // 5.
    if (match && kind == kTimerKindHold &&
        record_.holdAction == static_cast<std::uint16_t>(KeyAction::Cycle)) {
        cycleStep(id, vk);
        return;
    }
    // 6.
    platform_.KillTimer(id);
    if (match && kind == kTimerKindHold) holdReached(vk);
}

void Engine::cycleStep(UINT_PTR id, unsigned vk) {
    const bool wasProduced = state_.producedFlag;
    ++state_.cycleIndex;
    state_.producedFlag = true;
    const int set = state_.pendingSet;
    const char16_t* string = layout_.string[set][vk].get();
    const unsigned length = string != nullptr ? layout_.stringLength[set][vk] : 0;
    if (static_cast<std::uint32_t>(state_.cycleIndex) < length) {
        // A VKey key has typed nothing since it was pressed, so its first step has nothing to erase.
        if (wasProduced || !isVKey(set, vk)) emitter_.postErase();
        emitter_.postChar(string[state_.cycleIndex]);
        return; // the timer keeps running: the next step follows one holdTimeout later
    }
    platform_.KillTimer(id);
    if (record_.holdRepeatAfter != 0) {
        state_.cycleIndex = -1;
        platform_.SetTimer(TIMER_CYCLE_REPEAT + vk, record_.holdRepeatAfter);
    } else {
        state_.keyState = KeyState::Idle;
        state_.holdDone = true;
    }
}

void Engine::holdReached(unsigned vk) {
    platform_.KillTimer(TIMER_HOLD_OFF);
    state_.keyState = KeyState::Idle;
    const int set = state_.pendingSet;
    const std::uint8_t type = layout_.keyType[set][vk];
    if (record_.holdAction == static_cast<std::uint16_t>(KeyAction::Option)) {
        emitter_.sendCode(vk, type, layout_.optionCode[set][vk]);
    } else if (record_.holdAction == static_cast<std::uint16_t>(KeyAction::Capital)) {
        emitter_.sendCode(vk, type, layout_.shiftCode[set][vk]);
    }
    state_.holdDone = true;
    if (record_.holdRepeatAfter != 0) platform_.SetTimer(TIMER_HOLD_OFF, record_.holdRepeatAfter);
}

bool Engine::releaseInjectedModifiers() {
    const bool any = state_.shiftInjected || state_.ctrlInjected;
    bool began = false;
    if (state_.shiftInjected) {
        state_.shiftInjected = false;
        emitter_.openBracket();
        began = true;
        emitter_.keyUp(VK_SHIFT);
    }
    if (state_.ctrlInjected) {
        state_.ctrlInjected = false;
        if (!began) {
            emitter_.openBracket();
            began = true;
        }
        emitter_.keyUp(VK_CONTROL);
    }
    if (began) emitter_.closeBracket();
    return any;
}

void Engine::releaseHeldKeys() {
    releaseInjectedModifiers();
    // The key-ups belong to the press's chain, as at its own release: a fake that came back to a key of the
    // chain passed its key-down as it is, and only that chain lets its key-up pass too.
    const auto release = [this](unsigned vk, KeyPress& press) {
        emitter_.setChain(press.chain);
        endPress(vk, press);
    };
    for (std::size_t vk = 0; vk < state_.hardwarePresses.size(); ++vk)
        release(static_cast<unsigned>(vk), state_.hardwarePresses[vk]);
    for (std::size_t i = 0; i < state_.injectedPressCount; ++i)
        release(state_.injectedPresses[i].vk, state_.injectedPresses[i].press);
    emitter_.clearChain();
}

bool Engine::userHolds(BYTE modifier) {
    const bool ours = modifier == VK_SHIFT ? state_.shiftInjected : modifier == VK_CONTROL && state_.ctrlInjected;
    return !ours && platform_.GetAsyncKeyState(modifier) != 0;
}

UINT Engine::selectionModifierFlags() {
    return platform_.GetAsyncShiftFlags(layout_.selectionModifier()) & kSelectionModifierMask;
}

bool Engine::selectionModifierActive() {
    return selectionModifierFlags() != 0;
}

void Engine::forgetFocus() {
    state_.lastFocusWindow = nullptr;
    state_.lastProcess = 0;
}

inline bool Engine::hasDoubleClickCode(int set, unsigned vk) const {
    const auto action = static_cast<KeyAction>(record_.doubleClickAction);
    return (action == KeyAction::Option && layout_.optionCode[set][vk].present()) ||
           (action == KeyAction::Capital && layout_.shiftCode[set][vk].present());
}

inline bool Engine::isVKey(int set, unsigned vk) const {
    return layout_.keyType[set][vk] == kVKeyType;
}

inline bool Engine::fakes(unsigned vk) const {
    return layout_.fakeFlag[vk] != 0;
}

} // namespace tapvane::service
