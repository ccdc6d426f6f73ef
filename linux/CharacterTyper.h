// Types the characters the engine posts as key strokes on the virtual keyboard: through the keymap of the
// user's keyboard where it has the character, else through the Unicode entry method of the option.
#pragma once

#include "linux/Keymap.h"
#include "linux/OutputKeyboard.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tapvane::linuxkbd {

enum class UnicodeEntry {
    ControlShiftU, // Control+Shift+U, the hex digits, Space: as GTK and IBus take it
    None,          // a character the keymap cannot type is left out, with one line saying so
};

// "ctrl-shift-u", "none".
std::optional<UnicodeEntry> parseUnicodeEntry(std::string_view name);

// The posted erase: Backspace.
inline constexpr char16_t kEraseUnit = 0x0008;

class CharacterTyper {
public:
    using Report = std::function<void(const std::string&)>;
    // `capsLock` answers whether Caps Lock is on now; `report` gets the line for a character left out.
    CharacterTyper(OutputKeyboard& output, const Keymap& keymap, UnicodeEntry entry,
                   std::function<bool()> capsLock, Report report);

    // One UTF-16 unit as the engine posts it; a surrogate pair is typed once its second half arrives.
    void type(char16_t unit);
    // One character; false when it could not be typed at all.
    bool typeCharacter(char32_t c);

private:
    // The modifiers that were down when a character began: a stroke needs exactly its own, so the others
    // are let go for it and pressed again once the character is typed.
    struct Lifted {
        std::array<std::uint16_t, 8> keys{};
        std::size_t count = 0;
    };
    Lifted liftModifiers();
    void restore(const Lifted& lifted);
    void press(const Typing& typing);
    void press(const KeyStroke& stroke);
    bool typeByCode(char32_t c);

    OutputKeyboard& output_;
    const Keymap& keymap_;
    UnicodeEntry entry_;
    std::function<bool()> capsLock_;
    Report report_;
    char16_t highSurrogate_ = 0;
};

// "U+00E9 'é'": a character as the messages name it.
std::string describeCharacter(char32_t c);
std::string utf8(char32_t c);

} // namespace tapvane::linuxkbd
