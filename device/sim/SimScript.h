// The key script of `tapvane sim`: hardware key-downs and key-ups and stretches of virtual time, written as
// whitespace-separated tokens with '#' comments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::sim {

enum class StepKind {
    KeyDown, // d:KEY
    KeyUp,   // u:KEY
    Wait,    // t:MS
};

struct Step {
    StepKind kind;
    std::uint32_t value; // the virtual-key code, or the milliseconds to let pass
    friend bool operator==(const Step&, const Step&) = default;
};

// The longest stretch of time one t: token may let pass: an hour of virtual time.
inline constexpr std::uint32_t kMaxWaitMs = 3'600'000;

// The virtual-key code of a key name of the script ("A", "7", "Shift", "Softkey1" ...), or of "0x" followed
// by hex digits; nothing for an unknown name. Names match without regard to case.
std::optional<std::uint8_t> parseKey(std::string_view name);
// The name a script gives a virtual-key code: the letter or digit, the key's name, else "0x" and two hex
// digits. parseKey reads it back.
std::string keyName(std::uint8_t vk);

// A script that could not be read: the message names the token and where it stands.
struct ScriptError {
    std::string message;
};

// Parses one token; `where` names its position for the error ("argument 3", "keys.txt:2:5").
std::optional<Step> parseToken(std::string_view token, std::string_view where, ScriptError& error);

// Appends the steps of a script text; `source` names it in errors ("keys.txt", "standard input").
// Answers false, leaving `steps` as it was, at the first bad token.
bool parseScript(std::string_view text, std::string_view source, std::vector<Step>& steps,
                 ScriptError& error);

} // namespace tapvane::sim
