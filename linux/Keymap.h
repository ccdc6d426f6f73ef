// The keymap of the user's keyboard as the system reads it: which key, with which of Shift and AltGr, types
// a character, and the dead keys that put an accent on the next letter. The binding types the characters
// the engine posts through it, and reads typed text back through it in the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::linuxkbd {

// One key with the modifiers that choose its level.
struct KeyStroke {
    std::uint16_t code = 0; // Linux key code
    bool shift = false;
    bool altGr = false;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// How one character is typed: an optional dead key, then the key itself. Caps Lock turns the Shift of a
// cased letter's key around, so `cased` says the stroke is to be taken under it with Shift inverted.
struct Typing {
    std::optional<KeyStroke> dead;
    KeyStroke key;
    bool cased = false;
};

enum class Accent : std::uint8_t { Acute, Grave, Circumflex, Diaeresis, Tilde };

class Keymap {
public:
    // One key: the characters of its four levels (none, Shift, AltGr, Shift+AltGr); 0 where it has none.
    struct Key {
        std::uint16_t code;
        char32_t levels[4];
    };
    struct DeadKey {
        KeyStroke stroke;
        Accent accent;
    };

    Keymap(std::string_view name, std::string_view description, std::span<const Key> keys,
           std::span<const DeadKey> deadKeys);

    std::string_view name() const { return name_; }
    std::string_view description() const { return description_; }

    // How the keymap types `c`; nothing when it cannot.
    std::optional<Typing> typing(char32_t c) const;
    // What a stroke types, Caps Lock taken into account; nothing for a key without a character there.
    std::optional<char32_t> character(const KeyStroke& stroke, bool capsLock) const;
    // The accent of a dead key stroke, Caps Lock taken into account.
    std::optional<Accent> deadAccent(const KeyStroke& stroke) const;

private:
    std::optional<KeyStroke> strokeOf(char32_t c) const;
    std::string_view name_;
    std::string_view description_;
    std::span<const Key> keys_;
    std::span<const DeadKey> deadKeys_;
};

// The letter with the accent, or nothing when there is no such letter.
std::optional<char32_t> composeAccent(Accent accent, char32_t base);
// Appends the character's UTF-16 units.
void appendUtf16(std::u16string& text, char32_t c);
// True for a letter that has a capital or a small letter of its own (Caps Lock acts on its key).
bool isCasedLetter(char32_t c);

// The keymaps by name: "us" (the US keyboard) and the Nordic ones, which type every character of the Nordic
// sample layout: "se" (Swedish and Finnish), "no" (Norwegian), "dk" (Danish).
const Keymap* findKeymap(std::string_view name);
std::vector<std::string_view> keymapNames();

} // namespace tapvane::linuxkbd
