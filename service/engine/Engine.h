// The key event engine: decides for every keyboard event whether it passes or is swallowed, and produces
// the double-click, hold, cycle and fake-key results through the emitter. It reads the layout, the settings
// record and the exception list that the host owns, and reaches the device only through EnginePlatform.
#pragma once

#include "service/engine/DpadKeys.h"
#include "service/engine/Emitter.h"
#include "service/engine/EnginePlatform.h"
#include "service/engine/EngineState.h"
#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <ce/keyboard.h>

namespace tapvane::service {

class Engine {
public:
    Engine(const ServiceKeyLayout& layout, const SettingsRecord& record,
           const ServiceExceptionList& exceptions, EnginePlatform& platform);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Every low-level keyboard event: true swallows it, false passes it on.
    bool onKeyEvent(UINT message, const KBDLLHOOKSTRUCT& event);
    // Every timer of the service window.
    void onTimer(UINT_PTR id);
    // Release an injected Shift or Control; true when one was held.
    bool releaseInjectedModifiers();
    // The service is stopping: every key the engine holds down goes up (injected modifiers, held fakes).
    void releaseHeldKeys();
    // The user (not the engine) holds Shift or Control down.
    bool userHolds(BYTE modifier);
    // The selection modifier (the layout's shiftKey, or Caps Lock) is down or in its capital state.
    bool selectionModifierActive();
    // The masked state flags of the selection modifier; 0 when it is not active.
    UINT selectionModifierFlags();
    // Make the next key-down test the focused application again (after the exception list changed).
    void forgetFocus();

    // Enter and the arrows go here at key-down and key-up; until set, every event is handed back.
    void setDpadKeys(DpadKeys& dpad) { dpad_ = &dpad; }
    void clearDpadKeys() { dpad_ = &noDpad_; }

    EngineState& state() { return state_; }
    const EngineState& state() const { return state_; }
    Emitter& emitter() { return emitter_; }

private:
    // What the event procedure has worked out for one event by the time it reaches the key procedures.
    struct KeyEvent {
        unsigned vk;
        int set;
        DWORD now;
        bool swallowKey;
        HWND focusWindow;
        KeyPress& press;
    };

    bool hookProcedure(UINT message, const KBDLLHOOKSTRUCT& event);
    KeyPress* findInjectedPress(unsigned vk, const KeySet& chain);
    KeyPress* addInjectedPress(unsigned vk, const KeySet& chain);
    void removeInjectedPress(KeyPress& press);
    bool keyDownEvent(UINT message, const KBDLLHOOKSTRUCT& event, KeyPress& press);
    bool keyUpEvent(const KBDLLHOOKSTRUCT& event, KeyPress& press);
    void keyUpSteps(const KBDLLHOOKSTRUCT& event, KeyPress& press, bool heldBack);
    void releasePending(const KeyEvent& key);
    void endPress(unsigned vk, KeyPress& press);
    bool userHoldsControlFor(unsigned vk);
    // Most events meet no capture window; only those that do pay for the call.
    bool forwardToCapture(UINT message, const KBDLLHOOKSTRUCT& event) {
        return state_.captureWindow != nullptr && sendToCapture(message, event);
    }
    bool sendToCapture(UINT message, const KBDLLHOOKSTRUCT& event);
    bool isExcluded(UINT message, HWND focusWindow);
    bool matchesExceptionList();
    bool keyDownProcedure(const KeyEvent& key);
    bool secondClick(const KeyEvent& key);
    bool arm(const KeyEvent& key);
    void keyUpProcedure(const KeyEvent& key);
    void keyUpInHoldWait(const KeyEvent& key);
    bool fakeKeyDownWithoutCodes(const KeyEvent& key);
    bool flushReplacedKey();
    bool emitHeldBack(unsigned vk);
    bool emitHeldBackInChain(unsigned vk);
    void timerProcedure(UINT_PTR id);
    void cycleStep(UINT_PTR id, unsigned vk);
    void holdReached(unsigned vk);

    bool hasDoubleClickCode(int set, unsigned vk) const;
    bool isVKey(int set, unsigned vk) const;
    bool fakes(unsigned vk) const;

    const ServiceKeyLayout& layout_;
    const SettingsRecord& record_;
    const ServiceExceptionList& exceptions_;
    EnginePlatform& platform_;
    Emitter emitter_;
    NoDpadKeys noDpad_;
    DpadKeys* dpad_ = &noDpad_;
    EngineState state_;
    bool pendingReleased_ = false; // the key-up being handled has run the pending key's release
    KeyPress unrecorded_;          // stands for an injected key-up whose press was not seen
};

} // namespace tapvane::service
