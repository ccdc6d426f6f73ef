/*
 * Checks the width table of the system font and the text layout built on it. Each character has a
 * fixed advance in pixels, a text's width is the sum of the advances, and the layout uses these
 * widths to break lines and to align them. Most expected positions can therefore be worked out by
 * hand from a few word widths. The last test compares the table handed out as JSON with advanceOf,
 * so that both measure alike.
 */
#include <ce/gdi.h>

#include "ui/gdi/DeviceGeometry.h"
#include "ui/gdi/SystemFont.h"
#include "ui/gdi/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ce::ui::advanceOf;
using ce::ui::layoutText;
using ce::ui::textWidth;

TEST(SystemFont, AveragesTheDialogBaseUnitWithNarrowLettersAndPunctuation) {
    LONG letters = 0;
    for (char16_t c = u'a'; c <= u'z'; ++c) letters += advanceOf(c);
    for (char16_t c = u'A'; c <= u'Z'; ++c) letters += advanceOf(c);
    // Adding 26, half of the 52 letters, before dividing rounds to the nearest whole pixel instead
    // of down.
    EXPECT_EQ((letters + 26) / 52, ce::ui::kAverageCharWidth) << "average over a-z and A-Z, rounded";

    for (char16_t c : std::u16string_view(u"iltfr:.,'")) EXPECT_LT(advanceOf(c), 5) << static_cast<char>(c);
    EXPECT_GT(advanceOf(u'm'), advanceOf(u'n'));
    EXPECT_GT(advanceOf(u'W'), advanceOf(u'w'));
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        // Skips the control codes U+007F to U+009F, which lie between the two printable ranges.
        if (c >= 0x7F && c < 0xA0) continue;
        EXPECT_GT(advanceOf(c), 0) << "U+" << std::hex << static_cast<int>(c);
    }
}

TEST(SystemFont, WidthsOutsideTheTableAndOfAccentedLetters) {
    EXPECT_EQ(advanceOf(u'\u00C9'), advanceOf(u'E')) << "É as wide as E";
    EXPECT_EQ(advanceOf(u'\u00EF'), 3) << "ï a little wider than i for its diaeresis";
    EXPECT_EQ(advanceOf(u'\u0414'), ce::ui::kDefaultAdvance) << "Cyrillic takes the default";
    EXPECT_EQ(textWidth(u"\U0001F600"), ce::ui::kDefaultAdvance) << "a surrogate pair is one character";
    EXPECT_EQ(textWidth(u""), 0);
    // The letter takes 6 pixels and the pair another 6. At 11 the pair does not fit, which leaves
    // one unit; at 12 all three units fit, since the pair counts as two.
    EXPECT_EQ(ce::ui::unitsThatFit(u"a\U0001F600b", 11), 1u) << "a pair is never split";
    EXPECT_EQ(ce::ui::unitsThatFit(u"a\U0001F600b", 12), 3u);
}

std::vector<std::u16string> linesOf(const ce::ui::TextLayout& layout) {
    std::vector<std::u16string> lines;
    // Copies each line's text, so the result does not depend on the layout staying alive.
    for (const auto& line : layout.lines) lines.emplace_back(line.text);
    return lines;
}

TEST(TextLayout, WordBreakFitsEachLineInThePixelWidth) {
    struct Case {
        const char16_t* text;
        LONG width;
        std::vector<std::u16string> lines;
    };
    // "one" 18, "two" 18, "three" 26 and a space 3 pixels wide.
    const Case kCases[] = {
        {u"one two three", 68, {u"one two three"}},
        {u"one two three", 67, {u"one two", u"three"}},
        {u"one two three", 39, {u"one two", u"three"}},
        {u"one two three", 38, {u"one", u"two", u"three"}},
        {u"ab unbreakable cd", 20, {u"ab", u"unbreakable", u"cd"}}, // a wider word stays whole
        {u"unbreakable", 5, {u"unbreakable"}},
        {u"one\r\ntwo three", 30, {u"one", u"two", u"three"}},
        {u"one\n\ntwo", 100, {u"one", u"", u"two"}},
        {u"iiiiiiiiii llllllllll", 40, {u"iiiiiiiiii", u"llllllllll"}}, // 20 each: narrow letters fill more
    };
    // The whole text is 18 + 3 + 18 + 3 + 26 = 68 pixels, so it fits at 68 and breaks at 67. "one
    // two" is 39, so it stays together at 39 and splits at 38. The space at a break belongs to
    // neither line.
    for (const Case& c : kCases) {
        const auto layout = layoutText(c.text, RECT{0, 0, c.width, 100}, DT_WORDBREAK);
        EXPECT_EQ(linesOf(layout), c.lines) << "width " << c.width;
        for (const auto& line : layout.lines) {
            if (line.text.find(u' ') == std::u16string_view::npos) continue; // a single word may be wider
            EXPECT_LE(line.width, c.width);
        }
    }
    // Without DT_WORDBREAK only the line breaks count; DT_SINGLELINE keeps even those.
    EXPECT_EQ(linesOf(layoutText(u"one two three", RECT{0, 0, 10, 100}, DT_LEFT)), (std::vector<std::u16string>{u"one two three"}));
    // With DT_SINGLELINE the line feed does not start a new line.
    EXPECT_EQ(layoutText(u"a\nb", RECT{0, 0, 10, 100}, DT_SINGLELINE).lines.size(), 1u);
}

TEST(TextLayout, EachLineIsAlignedOnItsOwnAndTheExtentIsTheLongest) {
    struct Case {
        UINT format;
        LONG firstX;
        LONG secondX;
        LONG top;
    };
    // "one two" is 39 pixels, "three" 26, in a 60 × 40 rectangle at (10, 20); two lines are 24 high.
    const Case kCases[] = {
        {DT_LEFT | DT_WORDBREAK, 10, 10, 20},
        {DT_CENTER | DT_WORDBREAK, 20, 27, 20},
        {DT_RIGHT | DT_WORDBREAK | DT_BOTTOM, 31, 44, 36},
        {DT_CENTER | DT_VCENTER | DT_WORDBREAK, 20, 27, 28},
    };
    // Centred, the lines start at 10 + (60 - 39) / 2 = 20 and 10 + (60 - 26) / 2 = 27;
    // right-aligned at 70 - 39 = 31 and 70 - 26 = 44. The top is 60 - 24 = 36 at the bottom and 20
    // + (40 - 24) / 2 = 28 in the middle.
    for (const Case& c : kCases) {
        const auto layout = layoutText(u"one two\nthree", RECT{10, 20, 70, 60}, c.format);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_EQ(layout.lines[0].origin.x, c.firstX) << "format " << c.format;
        EXPECT_EQ(layout.lines[1].origin.x, c.secondX) << "format " << c.format;
        EXPECT_EQ(layout.lines[0].origin.y, c.top) << "format " << c.format;
        EXPECT_EQ(layout.lines[1].origin.y, c.top + ce::ui::kLineHeight);
        // The layout's own origin is that of its first line, while its extent covers both lines.
        EXPECT_EQ(layout.origin.x, layout.lines[0].origin.x);
        EXPECT_EQ(layout.extent.cx, 39);
        EXPECT_EQ(layout.extent.cy, 24);
    }
    // A line wider than the rectangle starts left of a centred or right-aligned rectangle's left edge.
    EXPECT_EQ(layoutText(u"unbreakable", RECT{0, 0, 20, 12}, DT_RIGHT).origin.x, 20 - textWidth(u"unbreakable"));
}

TEST(SystemFont, ThePageGetsTheSameTable) {
    const nlohmann::json font = ce::ui::systemFontJson();
    EXPECT_EQ(font["lineHeight"], ce::ui::kLineHeight);
    EXPECT_EQ(font["defaultAdvance"], ce::ui::kDefaultAdvance);
    // Counts the compared entries, because the loops alone would also pass on a table with missing
    // or empty ranges.
    int checked = 0;
    for (const auto& range : font["ranges"]) {
        const int first = range["first"];
        // The position in a range plus the range's first code gives the character the advance
        // belongs to.
        for (std::size_t i = 0; i < range["advances"].size(); ++i, ++checked)
            EXPECT_EQ(range["advances"][i], advanceOf(static_cast<char16_t>(first + static_cast<int>(i))));
    }
    // U+0020 to U+007E are 95 characters and U+00A0 to U+00FF are 96.
    EXPECT_EQ(checked, 95 + 96) << "printable ASCII and Latin-1";
}

} // namespace
