// The key list's rows and cells, storing an edited key into the working copy, and the key config's OK.
#include "config/editor/KeyConfigFields.h"
#include "config/editor/KeyListRows.h"

#include <gtest/gtest.h>

namespace tapvane::editor {
namespace {

// Byte forms of the key types, as keyType holds them. A stored 0 means that the key is not
// defined.
constexpr auto kVKey = static_cast<std::uint8_t>(CodeType::VKey);
constexpr auto kChar = static_cast<std::uint8_t>(CodeType::Char);
// A KeyCode holds its type first and its value second. 1 is VKey and 2 is Char; a type of 0 stands
// for no code, as in the KeyCode{0, 0} expected further down.
constexpr KeyCode vkeyCode(std::uint16_t code) { return {1, code}; }
constexpr KeyCode charCode(char16_t code) { return {2, code}; }

// Set 0: 0x31 Char "one", 0x41 VKey, 0x45 Char with codes and a string, 0x46 VKey faked with 0x47.
// Set 1: 0x31 Char (the exclamation mark), 0x45 Char.
KeyLayout sampleLayout() {
    KeyLayout l;
    l.keyType[0][0x31] = kChar;
    l.comment[0][0x31] = u"one";
    l.keyType[0][0x41] = kVKey;
    l.keyType[0][0x45] = kChar;
    l.shiftCode[0][0x45] = charCode(u'E');
    l.optionCode[0][0x45] = vkeyCode(0x33);
    l.string[0][0x45] = u"eE1";
    l.keyType[0][0x46] = kVKey;
    l.fakeFlag[0x46] = 1;
    l.fakeCode[0x46] = 0x47;
    l.keyType[1][0x31] = kChar;
    l.keyType[1][0x45] = kChar;
    l.optionCode[1][0x45] = charCode(0); // a Char code 0 shows nothing
    return l;
}

// Rows are not stored anywhere; a row number counts the defined keys, first through set 0 and then
// through set 1, each by rising key code. Row 4 of the sample is thus the first key of set 1,
// after the four of set 0.
TEST(KeyListRows, ListTheNormalSetThenTheShiftedSetInKeyOrder) {
    const KeyLayout l = sampleLayout();
    ASSERT_EQ(definedKeyCount(l), 6);
    const KeyRef expected[] = {{0, 0x31}, {0, 0x41}, {0, 0x45}, {0, 0x46}, {1, 0x31}, {1, 0x45}};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(rowToKey(l, row), expected[row]) << "row " << row;
    // A row past the end gives key 0 of set 1. Key 0 means "no key" to storeKeyEntry, so this
    // result cannot be mistaken for a key stored that way.
    EXPECT_EQ(rowToKey(l, 6), (KeyRef{1, 0})) << "beyond the defined keys";
    EXPECT_EQ(rowToKey(l, 1000), (KeyRef{1, 0}));
}

TEST(KeyListRows, AnEmptyLayoutHasNoRows) {
    const KeyLayout empty;
    EXPECT_EQ(definedKeyCount(empty), 0);
    EXPECT_EQ(rowToKey(empty, 0), (KeyRef{1, 0}));
}

// The Key cell prefers the comment, as in "one" for 0x31. Without one, a VKey key shows its
// hexadecimal code and a Char key the character it types in its set, so 0x45 is "e" in set 0 and
// "E" in set 1.
TEST(KeyListRows, CellsShowCommentsCodesFakeAndString) {
    const KeyLayout l = sampleLayout();
    const struct {
        KeyRef key;
        std::u16string_view key_, fake, shift, option, string;
    } rows[] = {
        {{0, 0x31}, u"one", u"", u"", u"", u""},
        {{0, 0x41}, u"0x41", u"", u"", u"", u""},
        {{0, 0x45}, u"e", u"", u"E", u"0x33", u"eE1"},
        {{0, 0x46}, u"0x46", u"0x47", u"", u"", u""},
        {{1, 0x31}, u"!", u"", u"", u"", u""},
        {{1, 0x45}, u"E", u"", u"", u"", u""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "set " << r.key.set << " vk 0x" << std::hex << r.key.vk);
        EXPECT_EQ(cellText(l, r.key, KeyListColumnId::Key), r.key_);
        EXPECT_EQ(cellText(l, r.key, KeyListColumnId::Fake), r.fake);
        EXPECT_EQ(cellText(l, r.key, KeyListColumnId::Shift), r.shift);
        EXPECT_EQ(cellText(l, r.key, KeyListColumnId::Option), r.option);
        EXPECT_EQ(cellText(l, r.key, KeyListColumnId::String), r.string);
    }
}

// The type decides the Key cell of each row separately, while the fake code is looked up by key
// alone and is the same in both. It is written without leading zeros, so 0x0D shows as "0xD".
TEST(KeyListRows, BothRowsOfAKeyShowTheSameFakeAndACharKeyWithoutACharacterShowsNothing) {
    KeyLayout l;
    l.keyType[0][0x70] = kChar; // Softkey1 types no character
    l.keyType[1][0x70] = kVKey;
    l.fakeFlag[0x70] = 1;
    l.fakeCode[0x70] = 0x0D;
    EXPECT_EQ(cellText(l, {0, 0x70}, KeyListColumnId::Key), u"");
    EXPECT_EQ(cellText(l, {1, 0x70}, KeyListColumnId::Key), u"0x70");
    EXPECT_EQ(cellText(l, {0, 0x70}, KeyListColumnId::Fake), u"0xD");
    EXPECT_EQ(cellText(l, {1, 0x70}, KeyListColumnId::Fake), u"0xD");
}

TEST(KeyListColumns, HaveTheTitlesAndWidths) {
    const std::u16string_view titles[] = {u"Key", u"Fake", u"Shift", u"Option", u"String"};
    const int widths[] = {50, 40, 40, 50, 70};
    // The loop runs over the real columns, so both arrays above need one entry for each of them.
    for (std::size_t i = 0; i < kKeyListColumns.size(); ++i) {
        EXPECT_EQ(kKeyListColumns[i].title, titles[i]);
        EXPECT_EQ(kKeyListColumns[i].width, widths[i]);
    }
}

// Key 0 marks an entry for which no key has been chosen. The two codes already have the type Char,
// with a value of 0 that shows as empty text.
TEST(KeyEntry, AFreshEntryIsACharKeyWithoutCodes) {
    const KeyEntry e = freshKeyEntry();
    EXPECT_EQ(e.keyType, kChar);
    EXPECT_EQ(e.vk, 0);
    EXPECT_EQ(e.shiftCode, charCode(0));
    EXPECT_EQ(e.optionCode, charCode(0));
    EXPECT_TRUE(e.comment.empty() && e.string.empty());
}

// Taking a key out and storing it unchanged must give back the same layout. Comparing whole
// layouts catches a field that gets lost on the way as well as a write to some other key.
TEST(KeyEntry, TakesEveryFieldOfAKeyAndStoresThemBack) {
    KeyLayout l = sampleLayout();
    const KeyEntry e = keyEntryOf(l, {0, 0x45});
    EXPECT_EQ(e.keyType, kChar);
    EXPECT_EQ(e.vk, 0x45);
    EXPECT_EQ(e.shifted, 0);
    EXPECT_EQ(e.shiftCode, charCode(u'E'));
    EXPECT_EQ(e.optionCode, vkeyCode(0x33));
    EXPECT_EQ(e.string, u"eE1");
    const KeyLayout before = l;
    EXPECT_EQ(storeKeyEntry(l, e), (KeyRef{0, 0x45}));
    EXPECT_EQ(l, before);
    // The entry has no set number of its own; the set it came from is carried in `shifted`.
    EXPECT_EQ(keyEntryOf(l, {1, 0x31}).shifted, 1);
    EXPECT_EQ(keyEntryOf(l, {0, 0x46}).fakeCode, 0x47);
}

// Storing replaces and does not merge. The fresh entry's empty shift code overwrites the old "E",
// and the count stays at 6 because 0x45 was already defined.
TEST(KeyEntry, StoringOverwritesTheKeyInItsSet) {
    KeyLayout l = sampleLayout();
    KeyEntry e = freshKeyEntry();
    e.vk = 0x45;
    e.string = u"xyz";
    EXPECT_EQ(storeKeyEntry(l, e), (KeyRef{0, 0x45}));
    EXPECT_EQ(definedKeyCount(l), 6);
    EXPECT_EQ(l.string[0][0x45], u"xyz");
    EXPECT_EQ(l.shiftCode[0][0x45], charCode(0));
    EXPECT_EQ(l.string[1][0x45], u"") << "the other set is left alone";
}

TEST(KeyEntry, OnlyACharKeyLandsInTheShiftedSet) {
    KeyLayout l;
    KeyEntry e = freshKeyEntry();
    e.vk = 0x31;
    e.shifted = 1;
    EXPECT_EQ(storeKeyEntry(l, e), (KeyRef{1, 0x31}));
    // `shifted` is still 1 here, so only the change of type sends the key to set 0.
    e.keyType = kVKey;
    e.vk = 0x32;
    EXPECT_EQ(storeKeyEntry(l, e), (KeyRef{0, 0x32})) << "a shifted VKey key goes to the normal set";
    EXPECT_FALSE(l.defined(1, 0x32));
}

TEST(KeyEntry, AnEntryWithoutAKeyStoresNothing) {
    KeyLayout l = sampleLayout();
    const KeyLayout before = l;
    KeyEntry e = freshKeyEntry();
    // The fake flag and the string are filled in so that a stray write to key 0 would show up in
    // the comparison with `before`.
    e.fakeFlag = 1;
    e.string = u"lost";
    EXPECT_EQ(storeKeyEntry(l, e), std::nullopt);
    EXPECT_EQ(l, before);
}

// The entry is taken from and stored through set 1, and the result is then read through set 0,
// which had no fake key for 0x45 before.
TEST(KeyEntry, TheFakeKeyIsSharedByBothSets) {
    KeyLayout l = sampleLayout();
    KeyEntry e = keyEntryOf(l, {1, 0x45});
    e.fakeFlag = 1;
    e.fakeCode = 0x20;
    storeKeyEntry(l, e);
    EXPECT_EQ(cellText(l, {0, 0x45}, KeyListColumnId::Fake), u"0x20");
}

// The key config dialog's OK.
struct Accept {
    const char* name;
    // The state before OK. Its key type decides how the Key Code text is read, and the types of
    // its shift and option codes decide the same for their texts.
    KeyEntry entry;
    // A case names just the fields that matter to it; the others keep their defaults.
    KeyConfigFields fields;
    KeyEntry expected;
};

// An omitted code is KeyCode{}, type 0 and value 0, which is also what accepting an empty text
// gives.
KeyEntry entry(std::uint8_t type, std::uint8_t vk, std::uint8_t shifted = 0, KeyCode shift = {},
               KeyCode option = {}) {
    KeyEntry e;
    e.keyType = type;
    e.vk = vk;
    e.shifted = shifted;
    e.shiftCode = shift;
    e.optionCode = option;
    return e;
}
KeyEntry withTexts(KeyEntry e, std::u16string comment, std::u16string string) {
    e.comment = std::move(comment);
    e.string = std::move(string);
    return e;
}
KeyEntry withFake(KeyEntry e, std::uint8_t flag, std::uint8_t code) {
    e.fakeFlag = flag;
    e.fakeCode = code;
    return e;
}

// A VKey text keeps its low byte, so "0x141" gives 0x41, while "0x100" gives 0 and counts as no
// key. Without a key, type, key and `shifted` become 0 and the other fields are not read: the old
// shift code 5 survives although "0x7" was typed. Shift and option codes keep 16 bits, so
// "0x12345" becomes 0x2345, and empty or unreadable text clears their type too. Faking 0x46 with
// 0x46 turns the flag off but keeps the code.
const Accept kAccepts[] = {
    {"VKeyCodeKeepsItsLowByte", entry(kVKey, 0), {.keyCode = u"0x141"}, entry(kVKey, 0x41)},
    {"VKeyCodeClearsShifted", entry(kVKey, 0x31, 1), {.keyCode = u"31"}, entry(kVKey, 0x31)},
    {"UnreadableVKeyCodeRemovesTheKey",
     entry(kVKey, 0x41, 0, vkeyCode(5)),
     {.keyCode = u"0xZ", .shiftCode = u"0x7", .comment = u"ignored"},
     entry(0, 0, 0, vkeyCode(5))},
    {"EmptyKeyCodeRemovesTheKey", entry(kChar, 0x41, 1), {.keyCode = u""}, entry(0, 0)},
    {"VKeyCodeWithAZeroLowByteRemovesTheKey", entry(kVKey, 0x41), {.keyCode = u"0x100"}, entry(0, 0)},
    {"CharCodeIsTheFirstCharactersKey", entry(kChar, 0), {.keyCode = u"A"}, entry(kChar, 0x41, 1)},
    {"CharCodeWithoutAKeyRemovesTheKey", entry(kChar, 0x41), {.keyCode = u"\x20AC"}, entry(0, 0)},
    {"CharShiftCodeTakesOnlyTheFirstCharacter",
     entry(kChar, 0, 0, charCode(0), charCode(0)),
     {.keyCode = u"e", .shiftCode = u"xyz", .optionCode = u"3"},
     entry(kChar, 0x45, 0, charCode(u'x'), charCode(u'3'))},
    {"EmptyVKeyShiftCodeHasNoType",
     entry(kChar, 0, 0, vkeyCode(9), charCode(0)),
     {.keyCode = u"e", .shiftCode = u""},
     entry(kChar, 0x45, 0, KeyCode{0, 0}, KeyCode{0, 0})},
    {"VKeyShiftCodeKeepsItsLow16Bits",
     entry(kVKey, 0, 0, vkeyCode(0), vkeyCode(0)),
     {.keyCode = u"0x45", .shiftCode = u"0x12345", .optionCode = u"nonsense"},
     entry(kVKey, 0x45, 0, vkeyCode(0x2345), KeyCode{0, 0})},
    {"TextsAsTyped",
     entry(kChar, 0),
     {.keyCode = u"e", .string = u" eE1 ", .comment = u"the e"},
     withTexts(entry(kChar, 0x45), u"the e", u" eE1 ")},
    {"FakeKey", entry(kVKey, 0), {.keyCode = u"0x46", .fake = true, .fakeCode = u"0x147"},
     withFake(entry(kVKey, 0x46), 1, 0x47)},
    {"FakeCodeUnreadableBecomesZero", entry(kVKey, 0), {.keyCode = u"0x46", .fake = true, .fakeCode = u"g"},
     withFake(entry(kVKey, 0x46), 1, 0)},
    {"AKeyIsNeverFakedWithItself", entry(kVKey, 0), {.keyCode = u"0x46", .fake = true, .fakeCode = u"0x46"},
     withFake(entry(kVKey, 0x46), 0, 0x46)},
    {"UncheckedFakeKeepsItsCode", withFake(entry(kVKey, 0), 1, 0),
     {.keyCode = u"0x46", .fake = false, .fakeCode = u"0x20"}, withFake(entry(kVKey, 0x46), 0, 0x20)},
};

TEST(AcceptKeyConfig, ReadsTheFieldsIntoTheEntry) {
    for (const Accept& a : kAccepts) {
        // Works on a copy, since acceptKeyConfig changes the entry in place and the table is
        // constant.
        KeyEntry e = a.entry;
        acceptKeyConfig(e, a.fields);
        EXPECT_EQ(e, a.expected) << a.name;
    }
}

} // namespace
} // namespace tapvane::editor
