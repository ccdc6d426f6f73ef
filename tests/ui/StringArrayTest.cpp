#include "ui/StringArray.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

// Fixes the offsets, so reordering or widening a field breaks the build.
static_assert(sizeof(StringArray) == sizeof(void*) + 8, "elements, then two 32-bit fields");
static_assert(offsetof(StringArray, count) == sizeof(void*));
static_assert(offsetof(StringArray, capacity) == sizeof(void*) + 4);

TEST(StringArray, GrowsByDoublingAndSharesTheTexts) {
    StringArray array;
    EXPECT_EQ(array.elements, nullptr);
    const String text(u"Notes");
    const int expectedCapacity[] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(array.append(text));
        EXPECT_EQ(array.count, i + 1);
        EXPECT_EQ(array.capacity, expectedCapacity[i]);
    }
    // The same pointer proves that the slot shares the text's buffer. The count of 6 is the local
    // string plus five slots; at(4) adds a seventh for as long as its temporary lives.
    EXPECT_EQ(array.elements[0], text.c_str());
    EXPECT_EQ(text.refCount(), 6);
    EXPECT_EQ(array.view(4), u"Notes");
    EXPECT_EQ(array.at(4).refCount(), 7);

    array.removeAll();
    EXPECT_EQ(text.refCount(), 1);
    EXPECT_EQ(array.elements, nullptr);
    EXPECT_EQ(array.count, 0);
    EXPECT_EQ(array.capacity, 0);
}

// A failed append must leave the array and the text's reference count as they were. For the second
// case doubling gives 0x20000000, one past the limit.
TEST(StringArray, RefusesToGrowPastItsLimits) {
    const String text(u"x");
    struct Case {
        std::int32_t count;
        std::int32_t capacity;
        const char* why;
    };
    const Case cases[] = {
        {0x40000000, 0x40000000, "the count has bit 30 set"},
        {0x10000000, 0x10000000, "doubling would pass 0x1FFFFFFF slots"},
    };
    for (const auto& c : cases) {
        StringArray array;
        // Sets the fields by hand with no elements behind them, so append has to refuse before it
        // touches a slot. The count goes back to 0 before the destructor runs.
        array.count = c.count;
        array.capacity = c.capacity;
        EXPECT_FALSE(array.append(text)) << c.why;
        EXPECT_EQ(array.count, c.count) << c.why;
        EXPECT_EQ(array.elements, nullptr) << c.why;
        EXPECT_EQ(text.refCount(), 1) << c.why;
        array.count = 0; // nothing was ever stored
    }
}

TEST(StringArray, TakesADetachedTextOverWithoutCountingAndReservesRoomAtOnce) {
    StringArray array;
    ASSERT_TRUE(array.reserve(3));
    EXPECT_EQ(array.capacity, 3);
    char16_t** const block = array.elements;
    String text(u"Notes");
    char16_t* chars = text.detach();
    ASSERT_TRUE(array.appendDetached(chars));
    EXPECT_EQ(StringData::of(chars)->refs, 1);
    EXPECT_EQ(array.view(0), u"Notes");
    ASSERT_TRUE(array.append(String(u"Calendar")));
    ASSERT_TRUE(array.append(String(u"Tasks")));
    EXPECT_EQ(array.elements, block) << "three texts fit the room reserved";
    EXPECT_TRUE(array.reserve(2)) << "less than there is changes nothing";
    EXPECT_EQ(array.capacity, 3);

    StringArray refused;
    refused.count = StringArray::kRefusedCountBit;
    String kept(u"kept");
    char16_t* keptChars = kept.detach();
    EXPECT_FALSE(refused.reserve(4));
    EXPECT_FALSE(refused.appendDetached(keptChars));
    EXPECT_EQ(refused.elements, nullptr);
    EXPECT_EQ(StringData::of(keptChars)->refs, 1) << "the reference is still the caller's";
    String::releaseChars(keptChars);
    refused.count = 0;
    EXPECT_FALSE(refused.reserve(StringArray::kMaxCapacity + 1));
    EXPECT_EQ(refused.capacity, 0);
}

TEST(StringArray, ReleasingTheArrayReleasesEveryText) {
    String kept(u"kept");
    {
        StringArray array;
        array.append(kept);
        // After this statement the array holds the only reference to the temporary's text.
        array.append(String(u"temporary"));
        EXPECT_EQ(kept.refCount(), 2);
    }
    EXPECT_EQ(kept.refCount(), 1);
}

} // namespace
} // namespace vela
