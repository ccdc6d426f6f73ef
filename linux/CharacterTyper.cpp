/*
 * Turns UTF-16 units into key strokes on the output keyboard. type() joins surrogate pairs and
 * passes whole characters to typeCharacter(), which tries the erase, then the keymap, then entry
 * by hex code, and reports what none of them can type. Strokes go out between liftModifiers() and
 * restore(), so keys held at that moment do not alter them. Between calls the typer itself
 * remembers only a high surrogate waiting for its other half.
 */
#include "linux/CharacterTyper.h"

#include "storage/TextCodec.h"

#include <linux/input-event-codes.h>

#include <array>
#include <cstdio>
#include <vector>

namespace tapvane::linuxkbd {
namespace {

// The modifiers a stroke may meet on the virtual keyboard, held by the user or by the engine.
constexpr std::array<std::uint16_t, 8> kModifiers = {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL,
                                                     KEY_RIGHTCTRL, KEY_LEFTALT,    KEY_RIGHTALT,
                                                     KEY_LEFTMETA,  KEY_RIGHTMETA};
// All three are also in kModifiers, so liftModifiers() has them up before a stroke presses them.
constexpr std::uint16_t kShiftKey = KEY_LEFTSHIFT;
constexpr std::uint16_t kAltGrKey = KEY_RIGHTALT;
constexpr std::uint16_t kControlKey = KEY_LEFTCTRL;

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

std::optional<UnicodeEntry> parseUnicodeEntry(std::string_view name) {
    if (name == "ctrl-shift-u") return UnicodeEntry::ControlShiftU;
    if (name == "none") return UnicodeEntry::None;
    return std::nullopt;
}

std::string utf8(char32_t c) {
    std::u16string units;
    appendUtf16(units, c);
    return ce::storage::toUtf8(ce::storage::withoutLoneSurrogates(units)).value_or("?");
}

std::string describeCharacter(char32_t c) {
    char code[16];
    // At least four digits, more when needed: U+00E9, U+1F600. Even eight digits fit the buffer
    // with the prefix and the terminator.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Controls and lone surrogates are named by their code only.
    if (c < 0x20 || c == 0x7F || isSurrogate(c)) return code;
    return std::string(code) + " '" + utf8(c) + "'";
}

CharacterTyper::CharacterTyper(OutputKeyboard& output, const Keymap& keymap, UnicodeEntry entry,
                               std::function<bool()> capsLock, Report report)
    : output_(output), keymap_(keymap), entry_(entry), capsLock_(std::move(capsLock)),
      report_(std::move(report)) {}

void CharacterTyper::type(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // Two high halves in a row: the earlier one can no longer be paired and goes out alone,
        // before the new one waits.
        if (highSurrogate_ != 0) typeCharacter(highSurrogate_);
        highSurrogate_ = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_ != 0) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const char32_t c = 0x10000 + ((char32_t{highSurrogate_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00);
        highSurrogate_ = 0;
        typeCharacter(c);
        return;
    }
    if (highSurrogate_ != 0) {
        typeCharacter(highSurrogate_);
        highSurrogate_ = 0;
    }
    // A low half with no high half before it also arrives here and is handled as a character of
    // its own.
    typeCharacter(unit);
}

bool CharacterTyper::typeCharacter(char32_t c) {
    if (c == kEraseUnit) {
        const Lifted lifted = liftModifiers();
        press(KeyStroke{KEY_BACKSPACE, false, false});
        restore(lifted);
        return true;
    }
    if (const auto typing = keymap_.typing(c)) {
        const Lifted lifted = liftModifiers();
        press(*typing);
        restore(lifted);
        return true;
    }
    // typeByCode() returns false before it touches a key, so the report below never follows a
    // half-typed entry.
    if (entry_ == UnicodeEntry::ControlShiftU && !isSurrogate(c) && typeByCode(c)) return true;
    report_("the keymap " + std::string(keymap_.name()) + " cannot type " + describeCharacter(c) +
            "; it is left out");
    return false;
}

bool CharacterTyper::typeByCode(char32_t c) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(c));
    // Every digit must be typable before anything is typed: an entry left open would swallow the keys that
    // follow.
    std::vector<Typing> strokes;
    for (const char* d = digits; *d != 0; ++d) {
        const auto typing = keymap_.typing(static_cast<char32_t>(*d));
        if (!typing) return false;
        strokes.push_back(*typing);
    }
    const Lifted lifted = liftModifiers();
    output_.down(kControlKey);
    output_.down(kShiftKey);
    output_.tap(KEY_U);
    // Both go up before the digits, which would otherwise be struck as Control+Shift combinations.
    output_.up(kShiftKey);
    output_.up(kControlKey);
    for (const Typing& typing : strokes)
        press(typing);
    press(KeyStroke{KEY_SPACE, false, false});
    restore(lifted);
    return true;
}

CharacterTyper::Lifted CharacterTyper::liftModifiers() {
    Lifted lifted;
    for (const std::uint16_t modifier : kModifiers) {
        if (!output_.isDown(modifier)) continue;
        output_.up(modifier);
        // Cannot overrun: keys has eight places, and each of the eight entries of kModifiers is
        // added at most once.
        lifted.keys[lifted.count++] = modifier;
    }
    return lifted;
}

void CharacterTyper::restore(const Lifted& lifted) {
    for (std::size_t i = 0; i < lifted.count; ++i)
        output_.down(lifted.keys[i]);
}

void CharacterTyper::press(const Typing& typing) {
    if (typing.dead) press(*typing.dead);
    KeyStroke key = typing.key;
    // Caps Lock already swaps the case of such a key, so Shift is inverted to cancel it: an
    // unshifted stroke goes out with Shift while the lock is on.
    if (typing.cased && capsLock_()) key.shift = !key.shift;
    press(key);
}

// Expects the modifiers to be lifted already: the closing up() calls would otherwise release a
// Shift or AltGr held by the user.
void CharacterTyper::press(const KeyStroke& stroke) {
    if (stroke.shift) output_.down(kShiftKey);
    if (stroke.altGr) output_.down(kAltGrKey);
    // A key that is down (the user's own press that passed) goes up first, or the stroke would be an
    // auto-repeat.
    output_.up(stroke.code);
    output_.tap(stroke.code);
    if (stroke.altGr) output_.up(kAltGrKey);
    if (stroke.shift) output_.up(kShiftKey);
}

} // namespace tapvane::linuxkbd
