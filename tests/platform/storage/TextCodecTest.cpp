/*
 * Runs withoutLoneSurrogates over a table of UTF-16 strings: a surrogate with no partner becomes
 * one replacement unit, while a proper pair passes through unchanged.
 */
#include "storage/TextCodec.h"

#include <gtest/gtest.h>

namespace {

using ce::storage::withoutLoneSurrogates;

TEST(TextCodec, ShownTextLosesOnlyItsLoneSurrogates) {
    const struct {
        const char* why;
        std::u16string text;
        std::u16string shown;
    } cases[] = {
        {"a pair stays", u"a\U0001F600b", u"a\U0001F600b"},
        {"a high surrogate alone", std::u16string{u'a', char16_t(0xD83D), u'b'}, u"a\uFFFDb"},
        {"a low surrogate alone", std::u16string{char16_t(0xDE00), u'b'}, u"\uFFFDb"},
        {"a high surrogate at the end", std::u16string{u'a', char16_t(0xD83D)}, u"a\uFFFD"},
        {"two high surrogates, then a low one",
         std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, u"\uFFFD\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutLoneSurrogates(c.text), c.shown) << c.why;
    // The second argument takes the place of the default U+FFFD, so the lone 0xDE00 comes out as
    // '?'.
    EXPECT_EQ(withoutLoneSurrogates(std::u16string{char16_t(0xDE00)}, u'?'), u"?");
}

} // namespace
