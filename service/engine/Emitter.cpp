#include "service/engine/Emitter.h"

#include <ce/keyboard.h>

#include <algorithm>

namespace tapvane::service {

void Emitter::keyDown(BYTE vk) {
    // A key 0 of the layout (a held-back hardware key 0, a VKey code 0) cannot be injected: its events
    // are the brackets.
    if (vk == kBracketVk) return;
    // A bracketed down only marks the key as the engine's own copy; otherwise the production is
    // listed before the injection, so it is there when the event returns.
    if (openBrackets_ > 0) {
        ownCopyDown_[vk] = true;
    } else {
        produce(vk, false);
    }
    platform_.keybd_event(vk, 0, kSilentKeyDown, 0);
}

void Emitter::keyUp(BYTE vk) {
    if (vk == kBracketVk) return;
    ownCopyDown_[vk] = false;
    if (openBrackets_ == 0) produce(vk, true);
    platform_.keybd_event(vk, 0, kSilentKeyUp, 0);
}

void Emitter::openBracket() {
    platform_.keybd_event(kBracketVk, 0, kSilentKeyDown, 0);
    ++openBrackets_;
}

void Emitter::closeBracket() {
    // An unmatched close leaves the count at 0 but still injects the key-up of the bracket.
    if (openBrackets_ > 0) --openBrackets_;
    platform_.keybd_event(kBracketVk, 0, kSilentKeyUp, 0);
}

void Emitter::produce(BYTE vk, bool up) {
    // Events that never come back (another hook swallowed them) must not fill the list for good: a full list
    // forgets the event injected longest ago.
    if (productionCount_ == productions_.size()) {
        const auto oldest = std::min_element(productions_.begin(), productions_.end(),
                                             [](const Production& a, const Production& b) {
                                                 // The signed difference keeps the order when serials
                                                 // wrap: 0xFFFFFFFF against 1 gives -2, so the former
                                                 // is older. The front entry need not be the oldest,
                                                 // because endHookCall rotates the list.
                                                 return static_cast<std::int32_t>(a.serial - b.serial) < 0;
                                             });
        removeProduction(static_cast<std::size_t>(oldest - productions_.begin()));
    }
    productions_[productionCount_++] = Production{vk, up, *chain_, nextSerial_++};
}

void Emitter::removeProduction(std::size_t index) {
    std::move(productions_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
              productions_.begin() + static_cast<std::ptrdiff_t>(productionCount_),
              productions_.begin() + static_cast<std::ptrdiff_t>(index));
    --productionCount_;
    // Removing an entry ahead of the current call's productions shifts them down by one: with
    // callStart_ 3, removing index 1 makes it 2.
    if (inHookCall_ && index < callStart_) --callStart_;
}

std::optional<KeySet> Emitter::takeProduction(BYTE vk, bool up) {
    for (std::size_t i = 0; i < productionCount_; ++i) {
        if (productions_[i].vk != vk || productions_[i].up != up) continue;
        // Copied first, because the removal moves later entries over this one.
        KeySet chain = productions_[i].chain;
        removeProduction(i);
        return chain;
    }
    return std::nullopt;
}

void Emitter::moveCallToFront() {
    std::rotate(productions_.begin(), productions_.begin() + static_cast<std::ptrdiff_t>(callStart_),
                productions_.begin() + static_cast<std::ptrdiff_t>(productionCount_));
}

void Emitter::tapKey(BYTE vk, Bracket bracket) {
    if (bracket == Bracket::Bracketed) openBracket();
    keyDown(vk);
    keyUp(vk);
    if (bracket == Bracket::Bracketed) closeBracket();
}

void Emitter::emitHeldKey(BYTE vk, int set, Bracket bracket) {
    if (set != 1 || isShifted(vk)) {
        tapKey(vk, bracket);
        return;
    }
    if (bracket == Bracket::Bracketed) openBracket();
    keyDown(VK_SHIFT);
    keyDown(vk);
    keyUp(vk);
    keyUp(VK_SHIFT);
    if (bracket == Bracket::Bracketed) closeBracket();
}

void Emitter::postErase() {
    const UINT shiftState = kEraseKeyStateFlags;
    const UINT character = kEraseCharacter;
    platform_.PostKeybdMessage(HWND_FOCUS_TARGET, 0, kEraseKeyStateFlags, 1, &shiftState, &character);
}

void Emitter::postChar(char16_t c) {
    const UINT shiftState = 0;
    const UINT character = c;
    platform_.PostKeybdMessage(HWND_FOCUS_TARGET, 0, 0, 1, &shiftState, &character);
}

void Emitter::sendCode(unsigned vk, std::uint8_t keyType, KeyCode code) {
    // Returning before the erase leaves a Char key's own character in place when there is no
    // replacement.
    if (!code.present()) return;
    // A Char key has already typed its own character, which the code replaces.
    if (keyType == static_cast<std::uint8_t>(CodeType::Char)) postErase();
    if (code.type == static_cast<std::uint16_t>(CodeType::Char)) {
        postChar(code.code);
    } else if (code.type == static_cast<std::uint16_t>(CodeType::VKey)) {
        // The engine must not take its own copy of the key for a new press.
        tapKey(static_cast<BYTE>(code.code & 0xFF), code.code == vk ? Bracket::Bracketed : Bracket::None);
    }
}

} // namespace tapvane::service
