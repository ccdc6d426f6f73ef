/*
 * Checks the sample keyboard layouts supplied with the image. Tables in a layout are indexed first
 * by key set and then by the key's capital letter: set 0 types small letters and set 1 capitals.
 * The first test looks closely at the first sample, while the other two hold rules for the whole
 * list.
 */
#include "device/image/SampleLayouts.h"

#include <gtest/gtest.h>

namespace tapvane::image {
namespace {

// Builds the code of a key that types one character, for comparing with table entries.
constexpr KeyCode charCode(char16_t c) { return KeyCode{static_cast<std::uint16_t>(CodeType::Char), c}; }

TEST(SampleLayouts, TheCurrentOneGivesCapitalsOptionsAndCycles) {
    const auto layouts = sampleLayouts();
    // Besides the count itself, this makes sure front() below has an element to return.
    ASSERT_GE(layouts.size(), 2u);
    const KeyLayout& qwerty = layouts.front().layout;
    EXPECT_EQ(layouts.front().fileName, u"QWERTY.lay");

    struct Key {
        char16_t letter, capital, option;
    };
    // One key of each row, and the ends of the rows.
    for (const Key& k : {Key{u'Q', u'Q', u'1'}, Key{u'P', u'P', u'0'}, Key{u'E', u'E', u'3'}, Key{u'A', u'A', u'@'},
                         Key{u'L', u'L', u'"'}, Key{u'Z', u'Z', u'!'}, Key{u'M', u'M', u'-'}}) {
        SCOPED_TRACE(static_cast<char>(k.letter));
        EXPECT_EQ(qwerty.keyType[0][k.letter], static_cast<std::uint8_t>(CodeType::Char));
        EXPECT_EQ(qwerty.shiftCode[0][k.letter], charCode(k.capital));
        EXPECT_EQ(qwerty.optionCode[0][k.letter], charCode(k.option));
        // In the capitals set, Shift goes back to the small letter: for Q, 81 - 65 + 97 = 113,
        // which is q.
        EXPECT_EQ(qwerty.shiftCode[1][k.letter], charCode(static_cast<char16_t>(k.letter - u'A' + u'a')));
    }
    EXPECT_EQ(qwerty.string[0][u'E'], u"e\u00e9\u00e8\u00ea\u00eb");
    EXPECT_EQ(qwerty.string[1][u'E'], u"E\u00c9\u00c8\u00ca\u00cb");
    // Keys beyond the letters stay as the keyboard makes them.
    EXPECT_FALSE(qwerty.defined(0, u'1'));
    EXPECT_FALSE(qwerty.defined(0, 0x0D));
}

TEST(SampleLayouts, EveryCycleStartsWithItsOwnLetterAndHoldsAccents) {
    for (const auto& sample : sampleLayouts()) {
        for (int set = 0; set < kKeySets; ++set) {
            for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
                const std::u16string& cycle = sample.layout.string[set][letter];
                // A letter may have no cycle. Skipping it also keeps front() and substr(1) below
                // valid.
                if (cycle.empty()) continue;
                const char16_t own = set == 0 ? static_cast<char16_t>(letter - u'A' + u'a') : letter;
                EXPECT_EQ(cycle.front(), own) << static_cast<char>(letter);
                EXPECT_LE(cycle.size(), 255u);
                // After the letter itself, a cycle may hold nothing from ASCII, so a plain letter
                // that slipped in is caught.
                for (char16_t c : cycle.substr(1)) EXPECT_GE(c, 0x80) << static_cast<char>(letter);
            }
        }
    }
}

TEST(SampleLayouts, FileNamesAreDistinctLayoutFiles) {
    const auto layouts = sampleLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        EXPECT_TRUE(layouts[i].fileName.ends_with(u".lay"));
        // Starting j after i compares each pair once and never a name with itself.
        for (std::size_t j = i + 1; j < layouts.size(); ++j) EXPECT_NE(layouts[i].fileName, layouts[j].fileName);
    }
}

} // namespace
} // namespace tapvane::image
