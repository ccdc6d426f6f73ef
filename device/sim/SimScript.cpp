/*
 * Translates between key names and virtual-key codes and turns script text into steps. parseScript
 * cuts the text into tokens and hands each, with its position, to parseToken, which checks it and
 * asks parseKey for the code of a key. parseKey and keyName search the same table, so an entry
 * added there works in both directions. Nothing is remembered between calls.
 */
#include "device/sim/SimScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace tapvane::sim {
namespace {

// Both searches take the first match, so if a code were given a second name, keyName would answer
// with the earlier entry.
struct KeyName {
    std::string_view name;
    std::uint8_t vk;
};

// The named keys of the device keyboard; letters and digits are their own names.
constexpr std::array kKeyNames{
    KeyName{"Shift", 0x10},  KeyName{"Control", 0x11}, KeyName{"Alt", 0x12},       KeyName{"CapsLock", 0x14},
    KeyName{"Enter", 0x0D},  KeyName{"Space", 0x20},   KeyName{"Backspace", 0x08}, KeyName{"Back", 0x1B},
    KeyName{"Delete", 0x2E}, KeyName{"Left", 0x25},    KeyName{"Up", 0x26},        KeyName{"Right", 0x27},
    KeyName{"Down", 0x28},   KeyName{"Home", 0x5B},    KeyName{"Softkey1", 0x70},  KeyName{"Softkey2", 0x71},
    KeyName{"Talk", 0x72},   KeyName{"End", 0x73},     KeyName{"Help", 0x2F},
};

// The size test also keeps std::equal from running past the end of `b`. The casts are needed
// because tolower is undefined for negative values, which a plain char may hold for bytes outside
// ASCII.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Two digits at most keep the value within 0xFF, so the narrowing below loses nothing. from_chars
// stops quietly at the first foreign character ("1G" yields 1), hence the check that it reached
// the end.
std::optional<std::uint8_t> parseHexKey(std::string_view digits) {
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

std::optional<std::uint8_t> parseKey(std::string_view name) {
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X'))
        return parseHexKey(name.substr(2));
    if (name.size() == 1) {
        // Letters and digits have their uppercase ASCII value as key code: "a" gives 0x41 and "0"
        // gives 0x30, while "0x0" is code 0.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint8_t>(c);
        return std::nullopt;
    }
    for (const auto& key : kKeyNames) {
        if (equalsIgnoringCase(key.name, name)) return key.vk;
    }
    return std::nullopt;
}

std::string keyName(std::uint8_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
    for (const auto& key : kKeyNames) {
        if (key.vk == vk) return std::string(key.name);
    }
    constexpr char kDigits[] = "0123456789ABCDEF";
    // The high half of the byte comes first, so 0x0A keeps its leading zero as "0x0A".
    return std::string("0x") + kDigits[vk >> 4] + kDigits[vk & 0xF];
}

std::optional<Step> parseToken(std::string_view token, std::string_view where, ScriptError& error) {
    const auto fail = [&](std::string what) -> std::optional<Step> {
        error.message = what + " in token " + quoted(token) + " at " + std::string(where);
        return std::nullopt;
    };
    // This guards the indexing below; "d:" passes it with an empty argument, which the cases
    // refuse themselves.
    if (token.size() < 2 || token[1] != ':') return fail("expected d:KEY, u:KEY or t:MS");
    const std::string_view argument = token.substr(2);
    switch (token[0]) {
    case 'd':
    case 'u': {
        if (argument.empty()) return fail("missing key");
        const auto vk = parseKey(argument);
        if (!vk) {
            // parseKey answers nothing for either kind of mistake, so the prefix is looked at
            // again to pick the message: "0x123" is a bad code, "Ctrl" an unknown name.
            if (argument.size() > 1 && argument[0] == '0' && (argument[1] == 'x' || argument[1] == 'X'))
                return fail("bad key code " + quoted(argument) + " (0x00 to 0xFF)");
            return fail("unknown key name " + quoted(argument));
        }
        return Step{token[0] == 'd' ? StepKind::KeyDown : StepKind::KeyUp, *vk};
    }
    case 't': {
        std::uint32_t ms = 0;
        auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), ms);
        // On overflow from_chars still moves past all the digits, so "t:99999999999" gets through
        // here to the range message, while "t:12x" stops.
        if (argument.empty() || ec == std::errc::invalid_argument || end != argument.data() + argument.size())
            return fail("bad milliseconds " + quoted(argument));
        // An overflow leaves `ms` at 0, so the comparison alone would miss it. The limit itself is
        // allowed.
        if (ec == std::errc::result_out_of_range || ms > kMaxWaitMs)
            return fail("milliseconds " + quoted(argument) + " above " + std::to_string(kMaxWaitMs));
        return Step{StepKind::Wait, ms};
    }
    default:
        return fail("expected d:KEY, u:KEY or t:MS");
    }
}

bool parseScript(std::string_view text, std::string_view source, std::vector<Step>& steps,
                 ScriptError& error) {
    // Collected apart and appended only after the last token has parsed, so a failure half way
    // adds nothing.
    std::vector<Step> parsed;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Must come before the isspace branch, which would also accept a newline but not count the
        // line. The comment branch stops in front of the newline for the same reason.
        if (c == '\n') {
            ++line;
            lineStart = ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            const std::size_t start = i;
            // A '#' ends a token even without a space: "d:A#x" yields "d:A".
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '#')
                ++i;
            // Columns count bytes from 1. In "t:5\n  d:Foo" the second line starts at offset 4 and
            // the token at 6, giving 2:3.
            const std::string where = std::string(source) + ":" + std::to_string(line) + ":" +
                                      std::to_string(start - lineStart + 1);
            auto step = parseToken(text.substr(start, i - start), where, error);
            if (!step) return false;
            parsed.push_back(*step);
        }
    }
    steps.insert(steps.end(), parsed.begin(), parsed.end());
    return true;
}

} // namespace tapvane::sim
