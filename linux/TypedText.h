// What a stream of the virtual keyboard's events types, read back through the keymap as an editor would
// take it: Shift, AltGr and Caps Lock choose the level, a dead key accents the next letter, Backspace erases
// the last character, Control+Shift+U, hex digits and Space enter a character by its code, and other
// Control chords type nothing. The tests compare it with what the device's editor holds.
#pragma once

#include "linux/Keymap.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tapvane::linuxkbd {

class TypedText {
public:
    explicit TypedText(const Keymap& keymap, bool capsLock = false) : keymap_(keymap), capsLock_(capsLock) {}

    // One key event: value 0 up, 1 down, 2 auto-repeat.
    void key(std::uint16_t code, int value);
    const std::u16string& text() const { return text_; }

private:
    void append(char32_t c);
    void keyDown(std::uint16_t code);

    const Keymap& keymap_;
    bool capsLock_;
    int shifts_ = 0;
    int controls_ = 0;
    bool altGr_ = false;
    std::optional<Accent> dead_;
    std::optional<std::string> entry_; // the hex digits of a Unicode entry under way
    std::u16string text_;
};

} // namespace tapvane::linuxkbd
