// The engine's emission operations: silent key transitions, injection brackets and posted characters.
// The action menu injects through the same operations.
#pragma once

#include "service/engine/EnginePlatform.h"
#include "service/engine/EngineState.h"
#include "shared/KeyCode.h"

#include <ce/keyboard.h>
#include <ce/types.h>

#include <array>
#include <cstdint>
#include <optional>

namespace tapvane::service {

// keybd_event flags of an injected key-down and key-up.
inline constexpr DWORD kSilentKeyDown = 4; // KEYEVENTF_SILENT
inline constexpr DWORD kSilentKeyUp = 6;   // KEYEVENTF_SILENT | KEYEVENTF_KEYUP

// The virtual key whose injected down and up open and close a bracket.
inline constexpr BYTE kBracketVk = 0;

// What postErase and postChar pass to PostKeybdMessage.
inline constexpr UINT kEraseKeyStateFlags = 0x40;
inline constexpr UINT kEraseCharacter = 8; // Backspace

enum class Bracket { None, Bracketed };

// An unbracketed key event on its way back through the hook, with the chain it was injected for.
struct Production {
    BYTE vk = 0;
    bool up = false;
    KeySet chain;
    std::uint32_t serial = 0; // the order of injection
};

class Emitter {
public:
    // Injected events waiting to come back; a fuller list forgets its oldest entry.
    static constexpr std::size_t kProductionCapacity = 32;

    explicit Emitter(EnginePlatform& platform) : platform_(platform) {}

    void keyDown(BYTE vk);
    void keyUp(BYTE vk);
    void openBracket();
    void closeBracket();
    void tapKey(BYTE vk, Bracket bracket);
    // A held-back key of `set`: when it was pressed shifted and Shift is no longer in effect, it comes out
    // between an injected Shift down and up so that it still types the shifted character.
    void emitHeldKey(BYTE vk, int set, Bracket bracket);
    void postErase();
    void postChar(char16_t c);
    // Replace what key vk (of type keyType) produced by `code`.
    void sendCode(unsigned vk, std::uint8_t keyType, KeyCode code);

    // The key set in effect for vk: Shift is down, or vk is a letter and Caps Lock is on.
    bool isShifted(unsigned vk) {
        if (platform_.GetAsyncKeyState(VK_SHIFT) != 0) return true;
        const bool letter = vk >= 'A' && vk <= 'Z';
        return letter && (platform_.GetAsyncShiftFlags(VK_CAPITAL) & KeyStateToggledFlag) != 0;
    }

    // The chain that the keys injected from now on without a bracket belong to; it must outlive its use.
    void setChain(const KeySet& chain) { chain_ = &chain; }
    void clearChain() { chain_ = &kNoChain; }
    const KeySet& chain() const { return *chain_; }
    // The chain of an injected event as it comes back through the hook; nothing for an event this emitter
    // did not inject (or injected inside a bracket).
    std::optional<KeySet> takeProduction(BYTE vk, bool up);
    // One call of the hook. The device's queue hands the hook what a call injected next, in order, ahead of
    // everything injected before (and never nests the calls); the events injected elsewhere (timers, the
    // menu) wait behind. The list of productions is kept in that order, so the first match is the one.
    void beginHookCall() {
        inHookCall_ = true;
        callStart_ = productionCount_;
    }
    void endHookCall() {
        // Most calls inject nothing, or find nothing waiting: the order is then already right.
        if (callStart_ != 0 && callStart_ != productionCount_) moveCallToFront();
        inHookCall_ = false;
    }
    // The engine injected vk itself down inside a bracket, in place of the user's press, and has not
    // injected it up: the user's own key-up ends it.
    bool holdsOwnCopy(BYTE vk) const { return ownCopyDown_[vk]; }
    void forgetOwnCopy(BYTE vk) { ownCopyDown_[vk] = false; }

private:
    void produce(BYTE vk, bool up);
    void moveCallToFront();
    void removeProduction(std::size_t index);

    EnginePlatform& platform_;
    static inline const KeySet kNoChain{};
    int openBrackets_ = 0;
    const KeySet* chain_ = &kNoChain;
    std::array<Production, kProductionCapacity> productions_{}; // in the order they come back
    std::size_t productionCount_ = 0;
    std::uint32_t nextSerial_ = 0;
    bool inHookCall_ = false;
    std::size_t callStart_ = 0; // the first production of the hook call being handled
    std::array<bool, kKeyCodes> ownCopyDown_{};
};

} // namespace tapvane::service
