#include "service/engine/Emitter.h"

#include <ce/keyboard.h>

namespace tapvane::service {

namespace {

constexpr bool isLetter(unsigned vk) {
    return vk >= 'A' && vk <= 'Z';
}

} // namespace

void Emitter::keyDown(BYTE vk) {
    platform_.keybd_event(vk, 0, kSilentKeyDown, 0);
}

void Emitter::keyUp(BYTE vk) {
    platform_.keybd_event(vk, 0, kSilentKeyUp, 0);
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

bool Emitter::isShifted(unsigned vk) {
    if (platform_.GetAsyncKeyState(VK_SHIFT) != 0) return true;
    return isLetter(vk) && (platform_.GetAsyncShiftFlags(VK_CAPITAL) & KeyStateToggledFlag) != 0;
}

} // namespace tapvane::service
