#include "linux/Keymap.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>

namespace tapvane::linuxkbd {
namespace {

struct Composition {
    Accent accent;
    char32_t base;
    char32_t letter;
};

// The accented letters of Latin-1 that a dead key and a letter give.
constexpr Composition kCompositions[] = {
    {Accent::Acute, U'a', U'á'},      {Accent::Acute, U'e', U'é'},      {Accent::Acute, U'i', U'í'},
    {Accent::Acute, U'o', U'ó'},      {Accent::Acute, U'u', U'ú'},      {Accent::Acute, U'y', U'ý'},
    {Accent::Acute, U'A', U'Á'},      {Accent::Acute, U'E', U'É'},      {Accent::Acute, U'I', U'Í'},
    {Accent::Acute, U'O', U'Ó'},      {Accent::Acute, U'U', U'Ú'},      {Accent::Acute, U'Y', U'Ý'},
    {Accent::Grave, U'a', U'à'},      {Accent::Grave, U'e', U'è'},      {Accent::Grave, U'i', U'ì'},
    {Accent::Grave, U'o', U'ò'},      {Accent::Grave, U'u', U'ù'},      {Accent::Grave, U'A', U'À'},
    {Accent::Grave, U'E', U'È'},      {Accent::Grave, U'I', U'Ì'},      {Accent::Grave, U'O', U'Ò'},
    {Accent::Grave, U'U', U'Ù'},      {Accent::Circumflex, U'a', U'â'}, {Accent::Circumflex, U'e', U'ê'},
    {Accent::Circumflex, U'i', U'î'}, {Accent::Circumflex, U'o', U'ô'}, {Accent::Circumflex, U'u', U'û'},
    {Accent::Circumflex, U'A', U'Â'}, {Accent::Circumflex, U'E', U'Ê'}, {Accent::Circumflex, U'I', U'Î'},
    {Accent::Circumflex, U'O', U'Ô'}, {Accent::Circumflex, U'U', U'Û'}, {Accent::Diaeresis, U'a', U'ä'},
    {Accent::Diaeresis, U'e', U'ë'},  {Accent::Diaeresis, U'i', U'ï'},  {Accent::Diaeresis, U'o', U'ö'},
    {Accent::Diaeresis, U'u', U'ü'},  {Accent::Diaeresis, U'y', U'ÿ'},  {Accent::Diaeresis, U'A', U'Ä'},
    {Accent::Diaeresis, U'E', U'Ë'},  {Accent::Diaeresis, U'I', U'Ï'},  {Accent::Diaeresis, U'O', U'Ö'},
    {Accent::Diaeresis, U'U', U'Ü'},  {Accent::Tilde, U'a', U'ã'},      {Accent::Tilde, U'n', U'ñ'},
    {Accent::Tilde, U'o', U'õ'},      {Accent::Tilde, U'A', U'Ã'},      {Accent::Tilde, U'N', U'Ñ'},
    {Accent::Tilde, U'O', U'Õ'},
};

using Key = Keymap::Key;

// The letters of both keymaps, on their QWERTY places.
#define TAPVANE_LETTERS                                                                                    \
    Key{KEY_Q, {U'q', U'Q'}}, Key{KEY_W, {U'w', U'W'}}, Key{KEY_R, {U'r', U'R'}}, Key{KEY_T, {U't', U'T'}}, \
        Key{KEY_Y, {U'y', U'Y'}}, Key{KEY_U, {U'u', U'U'}}, Key{KEY_I, {U'i', U'I'}},                       \
        Key{KEY_O, {U'o', U'O'}}, Key{KEY_P, {U'p', U'P'}}, Key{KEY_A, {U'a', U'A'}},                       \
        Key{KEY_S, {U's', U'S'}}, Key{KEY_D, {U'd', U'D'}}, Key{KEY_F, {U'f', U'F'}},                       \
        Key{KEY_G, {U'g', U'G'}}, Key{KEY_H, {U'h', U'H'}}, Key{KEY_J, {U'j', U'J'}},                       \
        Key{KEY_K, {U'k', U'K'}}, Key{KEY_L, {U'l', U'L'}}, Key{KEY_Z, {U'z', U'Z'}},                       \
        Key{KEY_X, {U'x', U'X'}}, Key{KEY_C, {U'c', U'C'}}, Key{KEY_V, {U'v', U'V'}},                       \
        Key{KEY_B, {U'b', U'B'}}, Key{KEY_N, {U'n', U'N'}}, Key{KEY_M, {U'm', U'M'}},                       \
        Key{KEY_SPACE, {U' ', U' '}}, Key{KEY_ENTER, {U'\r'}}, Key{KEY_TAB, {U'\t'}}

constexpr Key kUsKeys[] = {
    Key{KEY_E, {U'e', U'E'}},
    TAPVANE_LETTERS,
    Key{KEY_GRAVE, {U'`', U'~'}},
    Key{KEY_1, {U'1', U'!'}},
    Key{KEY_2, {U'2', U'@'}},
    Key{KEY_3, {U'3', U'#'}},
    Key{KEY_4, {U'4', U'$'}},
    Key{KEY_5, {U'5', U'%'}},
    Key{KEY_6, {U'6', U'^'}},
    Key{KEY_7, {U'7', U'&'}},
    Key{KEY_8, {U'8', U'*'}},
    Key{KEY_9, {U'9', U'('}},
    Key{KEY_0, {U'0', U')'}},
    Key{KEY_MINUS, {U'-', U'_'}},
    Key{KEY_EQUAL, {U'=', U'+'}},
    Key{KEY_LEFTBRACE, {U'[', U'{'}},
    Key{KEY_RIGHTBRACE, {U']', U'}'}},
    Key{KEY_BACKSLASH, {U'\\', U'|'}},
    Key{KEY_SEMICOLON, {U';', U':'}},
    Key{KEY_APOSTROPHE, {U'\'', U'"'}},
    Key{KEY_COMMA, {U',', U'<'}},
    Key{KEY_DOT, {U'.', U'>'}},
    Key{KEY_SLASH, {U'/', U'?'}},
};

// The digits and the keys of the Nordic keyboards that they share (the fifth digit aside); AltGr is the
// right Alt.
#define TAPVANE_NORDIC_COMMON                                                                              \
    Key{KEY_E, {U'e', U'E', U'€', U'¢'}}, TAPVANE_LETTERS, Key{KEY_1, {U'1', U'!', U'¡', U'¹'}},            \
        Key{KEY_2, {U'2', U'"', U'@', U'²'}}, Key{KEY_3, {U'3', U'#', U'£', U'³'}},                         \
        Key{KEY_4, {U'4', U'¤', U'$', U'¼'}}, Key{KEY_6, {U'6', U'&', U'¥'}},                               \
        Key{KEY_7, {U'7', U'/', U'{', U'÷'}}, Key{KEY_8, {U'8', U'(', U'[', U'«'}},                         \
        Key{KEY_9, {U'9', U')', U']', U'»'}}, Key{KEY_0, {U'0', U'=', U'}', U'°'}},                         \
        Key{KEY_LEFTBRACE, {U'å', U'Å'}}, Key{KEY_BACKSLASH, {U'\'', U'*'}}, Key{KEY_COMMA, {U',', U';'}},  \
        Key{KEY_DOT, {U'.', U':'}}, Key{KEY_SLASH, {U'-', U'_'}}

// Swedish and Finnish: ö and ä on the home row, ø and æ with AltGr, the accents dead on two keys.
constexpr Key kSeKeys[] = {
    TAPVANE_NORDIC_COMMON,
    Key{KEY_GRAVE, {U'§', U'½', U'¶', U'¾'}},
    Key{KEY_5, {U'5', U'%', U'€', U'¢'}},
    Key{KEY_MINUS, {U'+', U'?', U'\\', U'¿'}},
    Key{KEY_EQUAL, {0, 0, U'±', U'¬'}}, // dead acute and grave
    Key{KEY_RIGHTBRACE, {}},            // dead diaeresis, circumflex and tilde
    Key{KEY_SEMICOLON, {U'ö', U'Ö', U'ø', U'Ø'}},
    Key{KEY_APOSTROPHE, {U'ä', U'Ä', U'æ', U'Æ'}},
    Key{KEY_102ND, {U'<', U'>', U'|', U'¦'}},
};

constexpr Keymap::DeadKey kSeDeadKeys[] = {
    {{KEY_EQUAL, false, false}, Accent::Acute},
    {{KEY_EQUAL, true, false}, Accent::Grave},
    {{KEY_RIGHTBRACE, false, false}, Accent::Diaeresis},
    {{KEY_RIGHTBRACE, true, false}, Accent::Circumflex},
    {{KEY_RIGHTBRACE, false, true}, Accent::Tilde},
};

// Norwegian: ø and æ on the home row, ä and ö through the dead diaeresis.
constexpr Key kNoKeys[] = {
    TAPVANE_NORDIC_COMMON,
    Key{KEY_GRAVE, {U'|', U'§', U'¦', U'¶'}},
    Key{KEY_5, {U'5', U'%', U'½'}},
    Key{KEY_MINUS, {U'+', U'?', U'±', U'¿'}},
    Key{KEY_EQUAL, {U'\\'}}, // dead grave and acute above it
    Key{KEY_RIGHTBRACE, {}},
    Key{KEY_SEMICOLON, {U'ø', U'Ø'}},
    Key{KEY_APOSTROPHE, {U'æ', U'Æ'}},
    Key{KEY_102ND, {U'<', U'>'}},
};

constexpr Keymap::DeadKey kNoDeadKeys[] = {
    {{KEY_EQUAL, true, false}, Accent::Grave},
    {{KEY_EQUAL, false, true}, Accent::Acute},
    {{KEY_RIGHTBRACE, false, false}, Accent::Diaeresis},
    {{KEY_RIGHTBRACE, true, false}, Accent::Circumflex},
    {{KEY_RIGHTBRACE, false, true}, Accent::Tilde},
};

// Danish: æ and ø on the home row (the other way round from Norwegian).
constexpr Key kDkKeys[] = {
    TAPVANE_NORDIC_COMMON,
    Key{KEY_GRAVE, {U'½', U'§', U'¾', U'¶'}},
    Key{KEY_5, {U'5', U'%', U'½'}},
    Key{KEY_MINUS, {U'+', U'?', U'±', U'¿'}},
    Key{KEY_EQUAL, {0, 0, U'|', U'¦'}}, // dead acute and grave
    Key{KEY_RIGHTBRACE, {}},
    Key{KEY_SEMICOLON, {U'æ', U'Æ'}},
    Key{KEY_APOSTROPHE, {U'ø', U'Ø'}},
    Key{KEY_102ND, {U'<', U'>', U'\\'}},
};

#undef TAPVANE_NORDIC_COMMON
#undef TAPVANE_LETTERS

const Keymap kUs("us", "the US keyboard", kUsKeys, {});
const Keymap kSe("se", "the Swedish and Finnish keyboards", kSeKeys, kSeDeadKeys);
const Keymap kNo("no", "the Norwegian keyboard", kNoKeys, kNoDeadKeys);
// The Danish dead keys are where the Swedish ones are.
const Keymap kDk("dk", "the Danish keyboard", kDkKeys, kSeDeadKeys);
const Keymap* const kKeymaps[] = {&kUs, &kSe, &kNo, &kDk};

int levelOf(const KeyStroke& stroke) {
    return (stroke.shift ? 1 : 0) + (stroke.altGr ? 2 : 0);
}

KeyStroke strokeAt(std::uint16_t code, int level) {
    return KeyStroke{code, (level & 1) != 0, (level & 2) != 0};
}

} // namespace

void appendUtf16(std::u16string& text, char32_t c) {
    if (c >= 0x10000) {
        text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        text += static_cast<char16_t>(c);
    }
}

bool isCasedLetter(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
    // Latin-1: the letters from U+00C0 on, without the multiplication and division signs and the sharp s,
    // which has no capital there.
    return c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7 && c != 0xDF;
}

std::optional<char32_t> composeAccent(Accent accent, char32_t base) {
    for (const auto& c : kCompositions)
        if (c.accent == accent && c.base == base) return c.letter;
    return std::nullopt;
}

Keymap::Keymap(std::string_view name, std::string_view description, std::span<const Key> keys,
               std::span<const DeadKey> deadKeys)
    : name_(name), description_(description), keys_(keys), deadKeys_(deadKeys) {}

std::optional<KeyStroke> Keymap::strokeOf(char32_t c) const {
    if (c == 0) return std::nullopt;
    for (int level = 0; level < 4; ++level)
        for (const auto& key : keys_)
            if (key.levels[level] == c) return strokeAt(key.code, level);
    return std::nullopt;
}

std::optional<Typing> Keymap::typing(char32_t c) const {
    if (const auto stroke = strokeOf(c)) return Typing{std::nullopt, *stroke, isCasedLetter(c)};
    for (const auto& composition : kCompositions) {
        if (composition.letter != c) continue;
        const auto base = strokeOf(composition.base);
        if (!base) continue;
        for (const auto& dead : deadKeys_)
            if (dead.accent == composition.accent) return Typing{dead.stroke, *base, true};
    }
    return std::nullopt;
}

std::optional<char32_t> Keymap::character(const KeyStroke& stroke, bool capsLock) const {
    for (const auto& key : keys_) {
        if (key.code != stroke.code) continue;
        int level = levelOf(stroke);
        const char32_t plain = key.levels[level];
        if (capsLock && isCasedLetter(plain) && key.levels[level ^ 1] != 0) level ^= 1;
        if (key.levels[level] == 0) return std::nullopt;
        return key.levels[level];
    }
    return std::nullopt;
}

std::optional<Accent> Keymap::deadAccent(const KeyStroke& stroke) const {
    for (const auto& dead : deadKeys_)
        if (dead.stroke == stroke) return dead.accent;
    return std::nullopt;
}

const Keymap* findKeymap(std::string_view name) {
    for (const Keymap* keymap : kKeymaps)
        if (keymap->name() == name) return keymap;
    return nullptr;
}

std::vector<std::string_view> keymapNames() {
    std::vector<std::string_view> names;
    for (const Keymap* keymap : kKeymaps)
        names.push_back(keymap->name());
    return names;
}

} // namespace tapvane::linuxkbd
