/*
 * Checks the text type by its visible effects: the header in front of the characters, sharing
 * until a change, the common empty block, direct buffer access, formatting and code page
 * conversion. headerOf leads from a string's character pointer back to its block header, so that
 * tests can compare blocks and read counts. One test gives a string a CountingManager, whose
 * counters show how many blocks were made and freed.
 */
#include "ui/String.h"
#include "ui/AtlException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace vela {
namespace {

// A manager that counts what it is asked to do, to show which manager a block goes back to.
class CountingManager final : public StringManager {
public:
    // Registers a second time: nil is declared before index, so its initialiser has already
    // registered this manager. Both must carry the same index, which holds because a registered
    // manager keeps its place.
    CountingManager() : index(registerStringManager(this)) {}
    StringData* Allocate(int characters, int characterSize) override {
        ++allocations;
        // The extra character is room for the terminator: 3 characters of 2 bytes take the header
        // plus 8 bytes. The header starts with length 0 and one reference.
        auto* block =
            static_cast<StringData*>(std::malloc(sizeof(StringData) + (characters + 1) * characterSize));
        *block = StringData{index, 0, characters, 1};
        block->chars()[0] = 0;
        return block;
    }
    void Free(StringData* block) override {
        // The nil block is a member of this object and did not come from malloc, so it must not
        // reach std::free or the count.
        if (block == &nil.header) return;
        ++frees;
        std::free(block);
    }
    StringData* Reallocate(StringData* block, int characters, int characterSize) override {
        auto* grown = static_cast<StringData*>(
            std::realloc(block, sizeof(StringData) + (characters + 1) * characterSize));
        // realloc carries manager, length and references over, so the capacity is what has to
        // change. The block may have moved; the old pointer is then dead.
        grown->capacity = characters;
        return grown;
    }
    StringData* GetNilString() override {
        ++nil.header.refs;
        return &nil.header;
    }
    StringManager* Clone() override { return this; }

    struct {
        StringData header;
        char16_t terminator;
    } nil{{registerStringManager(this), 0, 0, 2}, 0};
    std::uint32_t index;
    int allocations = 0;
    int frees = 0;
};

const StringData& headerOf(const String& s) {
    return *StringData::of(s.c_str());
}

TEST(String, HeaderInFrontOfTheCharactersHoldsManagerLengthCapacityAndCount) {
    String s(u"abc");
    std::int32_t fields[4];
    std::memcpy(fields, reinterpret_cast<const char*>(s.c_str()) - sizeof fields, sizeof fields);
    EXPECT_EQ(static_cast<std::uint32_t>(fields[0]), defaultStringManager().index());
    EXPECT_EQ(fields[1], 3);
    EXPECT_GE(fields[2], 3);
    EXPECT_EQ(fields[3], 1);
    EXPECT_EQ(s.c_str()[3], u'\0');
}

TEST(String, CopiesShareTheBlockUntilOneIsChanged) {
    String a(u"shared");
    String b = a;
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.refCount(), 2);

    b.append(u"!");
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_EQ(a, u"shared");
    EXPECT_EQ(b, u"shared!");
    EXPECT_EQ(a.refCount(), 1);
    EXPECT_EQ(b.refCount(), 1);
}

TEST(String, EmptyTextsShareTheNilBlockWhichIsNeverFreed) {
    const StringData* nil;
    {
        String a;
        String b(u"");
        nil = &headerOf(a);
        EXPECT_EQ(&headerOf(b), nil);
        EXPECT_EQ(nil->length, 0);
    }
    // Taken after a and b are gone; c must then give back exactly the references it takes.
    const std::int32_t refsBefore = nil->refs;
    EXPECT_GT(refsBefore, 0);
    { String c; }
    EXPECT_EQ(nil->refs, refsBefore);
    String d;
    d.append(u"x"); // writing never touches the nil block
    EXPECT_EQ(nil->length, 0);
    EXPECT_EQ(d, u"x");
}

TEST(String, BufferIsCutBackToTheWrittenLength) {
    String path;
    char16_t* buffer = path.getBuffer(260);
    EXPECT_GE(headerOf(path).capacity, 260);
    std::u16string_view written = u"\\My Documents";
    std::copy(written.begin(), written.end(), buffer);
    buffer[written.size()] = 0;
    // Without a length the text ends at the terminator written above: 1 backslash, 2 letters, a
    // space and 9 letters make 13.
    path.releaseBuffer();
    EXPECT_EQ(path, written);
    EXPECT_EQ(path.length(), 13);

    path.getBuffer(0);
    path.releaseBuffer(3);
    EXPECT_EQ(path, u"\\My");
    path.getBuffer(0);
    EXPECT_THROW(path.releaseBuffer(headerOf(path).capacity + 1), CAtlException);
}

TEST(String, BlockGoesBackToTheManagerThatAllocatedIt) {
    // Managers stay in the process-wide table for good, as a deliverable's manager lives as long as it.
    static CountingManager other;
    other.allocations = other.frees = 0;
    {
        String made(u"from the picker library", other);
        EXPECT_EQ(headerOf(made).manager, other.index);
        String copy = made; // as the other deliverable would keep it
        made.empty();
        // copy still refers to the block, so emptying made frees nothing. detach hands that
        // reference over with the raw pointer, and releaseChars has to find the manager from the
        // header.
        EXPECT_EQ(other.frees, 0);
        char16_t* raw = copy.detach();
        String::releaseChars(raw);
        EXPECT_EQ(other.frees, 1);
    }
    EXPECT_EQ(other.allocations, 1);
    EXPECT_EQ(registerStringManager(&other), other.index) << "a manager keeps its index";
}

TEST(String, AssigningPartOfItselfAndAppendingItselfWork) {
    String s(u"abcdef");
    // The view points into the string's own block, so the source must survive until its characters
    // are taken over.
    s = s.view().substr(2);
    EXPECT_EQ(s, u"cdef");
    s.append(s.view());
    EXPECT_EQ(s, u"cdefcdef");
    String grown;
    for (int i = 0; i < 1000; ++i)
        grown += u"x";
    EXPECT_EQ(grown.length(), 1000);
}

TEST(String, FormatFillsPatterns) {
    struct Case {
        std::u16string_view pattern;
        std::initializer_list<FormatArgument> arguments;
        std::u16string_view expected;
    };
    // Minus one under %u gives 4294967295, which is 2^32 - 1: the value is printed as 32 bits
    // although the argument holds 64.
    const Case cases[] = {
        {u"%d", {std::int64_t{-42}}, u"-42"},
        {u"%d", {std::int64_t{0x10000}}, u"65536"},
        {u"%u", {std::uint64_t{4294967295u}}, u"4294967295"},
        {u"%u", {std::int64_t{-1}}, u"4294967295"},
        {u"%X", {std::uint64_t{0x80070057u}}, u"80070057"},
        {u"%X", {std::uint64_t{6}}, u"6"},
        {u"%X", {std::uint64_t{0}}, u"0"},
        {u"%s=%s", {std::u16string_view(u"a"), std::u16string_view(u"")}, u"a="},
        {u"100%%", {}, u"100%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(String::format(c.pattern, c.arguments), c.expected)
            << std::string(c.pattern.begin(), c.pattern.end());
    }
}

TEST(String, FormatRefusesPatternsThatDoNotMatchTheArguments) {
    EXPECT_THROW(String::format(u"%d", {}), CAtlException);
    EXPECT_THROW(String::format(u"%s", {std::int64_t{1}}), CAtlException);
    EXPECT_THROW(String::format(u"%d", {std::u16string_view(u"x")}), CAtlException);
    EXPECT_THROW(String::format(u"x", {std::int64_t{1}}), CAtlException);
    EXPECT_THROW(String::format(u"%q", {std::int64_t{1}}), CAtlException);
    EXPECT_THROW(String::format(u"%", {}), CAtlException);
}

TEST(String, EightBitTextConvertsFromWindows1252) {
    // 0x80 and 0x9F lie where the code page differs from Latin-1, 0xE9 keeps its value, and 0x81,
    // which has no character there, comes out as U+0081.
    const std::uint8_t bytes[] = {'a', 'b', 'c', 0x80, 0x9F, 0xE9, 0x81, 0x20};
    EXPECT_EQ(String::fromCodePage(bytes), u"abc\u20AC\u0178\u00E9\u0081 ");
    EXPECT_TRUE(String::fromCodePage({}).isEmpty());
}

} // namespace
} // namespace vela
