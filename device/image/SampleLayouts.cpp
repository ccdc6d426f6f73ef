#include "device/image/SampleLayouts.h"

#include <string_view>

namespace tapvane::image {
namespace {

// The option characters of the emulated keyboard, row by row as printed on its keys.
struct KeyRow {
    std::u16string_view letters;
    std::u16string_view options;
};
constexpr KeyRow kRows[] = {
    {u"QWERTYUIOP", u"1234567890"},
    {u"ASDFGHJKL", u"@#$%&*()\""},
    {u"ZXCVBNM", u"!?:;'/-"},
};

// Hold cycles: each string starts with the key's own letter, which the press has already typed, so the
// first step of the cycle shows the second character.
struct Cycle {
    char16_t letter;
    std::u16string_view lower;
    std::u16string_view upper;
};
constexpr Cycle kWesternCycles[] = {
    {u'A', u"a\u00e0\u00e1\u00e2\u00e4", u"A\u00c0\u00c1\u00c2\u00c4"},
    {u'C', u"c\u00e7", u"C\u00c7"},
    {u'E', u"e\u00e9\u00e8\u00ea\u00eb", u"E\u00c9\u00c8\u00ca\u00cb"},
    {u'I', u"i\u00ed\u00ec\u00ee\u00ef", u"I\u00cd\u00cc\u00ce\u00cf"},
    {u'N', u"n\u00f1", u"N\u00d1"},
    {u'O', u"o\u00f3\u00f2\u00f4\u00f6", u"O\u00d3\u00d2\u00d4\u00d6"},
    {u'S', u"s\u00df", u""}, // the sharp s has no capital of its own
    {u'U', u"u\u00fa\u00f9\u00fb\u00fc", u"U\u00da\u00d9\u00db\u00dc"},
};
constexpr Cycle kNordicCycles[] = {
    {u'A', u"a\u00e5\u00e4\u00e6", u"A\u00c5\u00c4\u00c6"},
    {u'O', u"o\u00f6\u00f8", u"O\u00d6\u00d8"},
    {u'U', u"u\u00fc", u"U\u00dc"},
    {u'E', u"e\u00e9", u"E\u00c9"},
};

constexpr KeyCode charCode(char16_t c) { return KeyCode{static_cast<std::uint16_t>(CodeType::Char), c}; }
constexpr std::uint8_t kChar = static_cast<std::uint8_t>(CodeType::Char);
constexpr int kNormal = 0, kShifted = 1;

// Every letter as a Char key: the capital as its shift code, the printed option character as its option
// code. In the shifted set the capital types itself and a double click gives the small letter back.
KeyLayout lettersLayout(bool withOptions) {
    KeyLayout layout;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const char16_t small = static_cast<char16_t>(letter - u'A' + u'a');
        const char16_t option = withOptions ? optionCharacter(letter) : 0;
        for (int set : {kNormal, kShifted}) {
            layout.keyType[set][letter] = kChar;
            layout.shiftCode[set][letter] = charCode(set == kNormal ? letter : small);
            if (option) layout.optionCode[set][letter] = charCode(option);
        }
    }
    return layout;
}

template <std::size_t N>
void addCycles(KeyLayout& layout, const Cycle (&cycles)[N]) {
    for (const auto& cycle : cycles) {
        layout.string[kNormal][cycle.letter] = std::u16string(cycle.lower);
        layout.string[kShifted][cycle.letter] = std::u16string(cycle.upper);
    }
}

} // namespace

char16_t optionCharacter(char16_t letter) {
    for (const auto& row : kRows) {
        auto at = row.letters.find(letter);
        if (at != std::u16string_view::npos) return row.options[at];
    }
    return 0;
}

std::vector<SampleLayout> sampleLayouts() {
    KeyLayout qwerty = lettersLayout(true);
    addCycles(qwerty, kWesternCycles);

    KeyLayout nordic = lettersLayout(true);
    addCycles(nordic, kNordicCycles);

    KeyLayout capitals = lettersLayout(false);

    return {
        {u"QWERTY.lay", std::move(qwerty)},
        {u"Nordic.lay", std::move(nordic)},
        {u"Capitals only.lay", std::move(capitals)},
    };
}

} // namespace tapvane::image
