// A typist drawn from distributions, for the tune tests and benchmark: a text typed key by key as a sim
// key script, with press durations and the times between presses drawn with a fixed seed. Capitals are
// typed as a quick double press and the option characters of the sample layout ("3" on E) by holding the
// key, as the default settings give them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tapvane::tune::testing {

struct TypistModel {
    double pressMs = 80, pressSpread = 12; // how long a tap is held
    double gapMs = 170, gapSpread = 50;    // from a release to the next press of another key
    double doubleLetterGapMs = 150,
           doubleLetterSpread = 10;               // from the release to the press of a double letter
    double capitalGapMs = 50, capitalSpread = 10; // the double press that makes a capital
    double holdMs = 450, holdSpread = 40;         // a press held for the option character
    std::uint32_t seed = 1;
};

struct TypedText {
    std::string script;                          // sim tokens
    std::vector<std::uint32_t> doubleLetterGaps; // as drawn, one for each double letter of the text
    std::vector<std::uint32_t> capitalGaps;
    std::size_t holds = 0;
};

// `text` holds small letters, spaces, capitals and the sample layout's option characters of the letter
// keys (digits on the top row, punctuation on the others).
TypedText typeText(std::u16string_view text, const TypistModel& model);

// A text of about `keys` key presses, with double letters, capitals and option characters.
std::u16string practiceText(std::size_t keys);

} // namespace tapvane::tune::testing
