// The lists of the timeout and repeat combos: the standard values in order, and a stored value that is not
// one of them as one more item at the end.
#include "config/ComboFill.h"

#include <gtest/gtest.h>

namespace tapvane::config {
namespace {

struct ListCase {
    std::uint16_t value;
    std::size_t count;
    const char16_t* last;
};

TEST(ComboFill, TimeoutListsEndWithAValueTheyDoNotHold) {
    const ListCase cases[] = {
        {80, 26, u"580"}, {580, 26, u"580"}, {160, 26, u"580"}, {150, 27, u"150"},
        {8, 27, u"8"},    {0, 27, u"0"},     {600, 27, u"600"}, {9999, 27, u"9999"},
    };
    for (const auto& c : cases) {
        const auto items = timeoutItems(c.value);
        EXPECT_EQ(items.size(), c.count) << c.value;
        EXPECT_EQ(items.front(), u"80") << c.value;
        EXPECT_EQ(items.back(), c.last) << c.value;
    }
    EXPECT_EQ(timeoutItems(160)[4], u"160");
}

TEST(ComboFill, RepeatListsStartWithNeverWhichStandsForZero) {
    const ListCase cases[] = {
        {0, 18, u"2000"}, {400, 18, u"2000"}, {2000, 18, u"2000"}, {450, 19, u"450"}, {300, 19, u"300"}, {2100, 19, u"2100"},
    };
    for (const auto& c : cases) {
        const auto items = repeatItems(c.value);
        EXPECT_EQ(items.size(), c.count) << c.value;
        EXPECT_EQ(items.front(), u"Never") << c.value;
        EXPECT_EQ(items[1], u"400") << c.value;
        EXPECT_EQ(items.back(), c.last) << c.value;
    }
}

} // namespace
} // namespace tapvane::config
