// The engine's emission operations: silent key transitions, injection brackets and posted characters.
// The action menu injects through the same operations.
#pragma once

#include "service/engine/EnginePlatform.h"
#include "shared/KeyCode.h"

#include <ce/types.h>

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

class Emitter {
public:
    explicit Emitter(EnginePlatform& platform) : platform_(platform) {}

    void keyDown(BYTE vk);
    void keyUp(BYTE vk);
    void openBracket() { keyDown(kBracketVk); }
    void closeBracket() { keyUp(kBracketVk); }
    void tapKey(BYTE vk, Bracket bracket);
    // A held-back key of `set`: when it was pressed shifted and Shift is no longer in effect, it comes out
    // between an injected Shift down and up so that it still types the shifted character.
    void emitHeldKey(BYTE vk, int set, Bracket bracket);
    void postErase();
    void postChar(char16_t c);
    // Replace what key vk (of type keyType) produced by `code`.
    void sendCode(unsigned vk, std::uint8_t keyType, KeyCode code);

    // The key set in effect for vk: Shift is down, or vk is a letter and Caps Lock is on.
    bool isShifted(unsigned vk);

private:
    EnginePlatform& platform_;
};

} // namespace tapvane::service
