// What the typist meant by each press of a key log: the intended text decides where it is given; without
// it, the word list decides double letters and the press durations decide holds.
#pragma once

#include "device/tune/KeyLog.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace tapvane::tune {

enum class Intent : std::uint8_t {
    Unknown,     // nothing tells: the press is left out of the counts
    Plain,       // the key's own character (the first press of a double click is one too)
    SecondClick, // the second press of a double click, meant to give the double-click result
    Hold,        // held to give the hold result or a character of the cycle
};

// A press counts as meant to be held, without an intended text, when it lasts this many times the log's
// median press and at least kMeantHoldMinimumMs.
inline constexpr std::uint64_t kMeantHoldFactor = 3;
inline constexpr std::uint64_t kMeantHoldMinimumMs = 250;

// Intents from the intended text, aligned with what each press can give under the record's actions: its
// own character, the double-click result of two presses of the key, the hold result. Presses that fit
// nowhere (a typo and its correction) are Unknown. "\r\n" and "\n" in the text stand for Enter.
std::vector<Intent> intentsFromText(const KeyLog& log, std::u16string_view text,
                                    const ServiceKeyLayout& layout, const SettingsRecord& record);

// Intents without a text: two presses of a key in a row within a word are meant as two letters when the
// word is in the word list, as the double-click result when the record gives capitals and the word with
// one letter less is in the list, and Unknown otherwise; a press of a key that the hold arms is meant to
// be held when it is long (see kMeantHoldFactor); every other press is Plain.
std::vector<Intent> intentsFromWordList(const KeyLog& log, const ServiceKeyLayout& layout,
                                        const SettingsRecord& record);

// What a press gives, as the intents are judged: its own character, the double-click result, the hold
// result (for a cycle: any of its characters but the press's own). 0 for none.
struct PressCharacters {
    char16_t plain = 0;
    char16_t doubleClick = 0;
    std::u16string hold;
    bool armed = false; // the hold action has a code for the key: the engine times it
};
PressCharacters pressCharacters(const Press& press, const ServiceKeyLayout& layout,
                                const SettingsRecord& record);

} // namespace tapvane::tune
