// The editor's conversions between keys, characters and code texts, as tables of cases.
#include "config/editor/KeyNames.h"
#include "config/editor/PredefinedCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tapvane::editor {
namespace {

// Makes UTF-16 text printable in failure messages, which cannot stream it directly. The result is
// meant for reading and is not compared with anything.
std::string narrow(std::u16string_view text) {
    return ::testing::PrintToString(std::u16string(text));
}

// A 0 in `plain` or `shifted` means that the key types no character in that state.
struct KeyChar {
    std::uint8_t vk;
    char16_t plain;
    char16_t shifted;
};

// Every key that types a character, and a few that type none.
const KeyChar kKeyChars[] = {
    {0x41, u'a', u'A'}, {0x5A, u'z', u'Z'},  {0x20, u' ', u' '},  {0x30, u'0', u')'},  {0x31, u'1', u'!'},
    {0x32, u'2', u'@'}, {0x33, u'3', u'#'},  {0x34, u'4', u'$'},  {0x35, u'5', u'%'},  {0x36, u'6', u'^'},
    {0x37, u'7', u'&'}, {0x38, u'8', u'*'},  {0x39, u'9', u'('},  {0xBA, u';', u':'},  {0xBB, u'=', u'+'},
    {0xBC, u',', u'<'}, {0xBD, u'-', u'_'},  {0xBE, u'.', u'>'},  {0xBF, u'/', u'?'},  {0xC0, u'`', u'~'},
    {0xDB, u'[', u'{'}, {0xDC, u'\\', u'|'}, {0xDD, u']', u'}'},  {0xDE, u'\'', u'"'}, {0x70, 0, 0},
    {0x40, 0, 0},       {0x5B, 0, 0},        {0x00, 0, 0},        {0xFF, 0, 0},        {0x0D, 0, 0},
};

TEST(KeyToChar, TypesTheUsKeyboardsCharacterWithAndWithoutShift) {
    for (const KeyChar& k : kKeyChars) {
        // The key is cast to int because a std::uint8_t would be streamed as a character.
        EXPECT_EQ(keyToChar(k.vk, false), k.plain) << "vk 0x" << std::hex << int(k.vk);
        EXPECT_EQ(keyToChar(k.vk, true), k.shifted) << "vk 0x" << std::hex << int(k.vk) << " shifted";
    }
}

// Goes from the character to its key and back, over the 95 printable ASCII characters. The other
// direction would not be unique: the space bar types a space with and without Shift.
TEST(CharToKey, IsTheInverseOnEveryPrintableCharacter) {
    for (char16_t ch = 0x20; ch <= 0x7E; ++ch) {
        const CharKey key = charToKey(ch);
        ASSERT_NE(key.vk, 0) << "'" << char(ch) << "' has a key";
        EXPECT_EQ(keyToChar(key.vk, key.needsShift), ch) << "'" << char(ch) << "'";
    }
}

struct CharCase {
    char16_t ch;
    CharKey key;
};
// A character without a key gives key 0 together with needsShift true. Callers therefore have to
// look at the key first, as needsShift alone would make a tab look like a shifted character.
const CharCase kCharCases[] = {
    {u'a', {0x41, false}},  {u'A', {0x41, true}},   {u'~', {0xC0, true}},  {u' ', {0x20, false}},
    {u'7', {0x37, false}},  {u'&', {0x37, true}},   {u')', {0x30, true}},  {u'\'', {0xDE, false}},
    {u'"', {0xDE, true}},   {u'`', {0xC0, false}},  {u'|', {0xDC, true}},  {u'\t', {0, true}},
    {u'\0', {0, true}},     {0x7F, {0, true}},      {0xE9, {0, true}},     {0x20AC, {0, true}},
};

TEST(CharToKey, GivesTheKeyAndWhetherItNeedsShift) {
    for (const CharCase& c : kCharCases)
        EXPECT_EQ(charToKey(c.ch), c.key) << "U+" << std::hex << int(c.ch);
}

struct ParseCase {
    std::u16string_view text;
    std::int32_t value;
};
// The bare prefix "0x" reads as 0, but an empty text is unreadable and gives -1. Digits are
// gathered in 32 bits, so the leading 1 of "123456789" is pushed out and 0x23456789 remains. The
// result is signed: "0xFFFFFFFE" is -2, and "FFFFFFFF" comes out as the same -1 that unreadable
// text gives.
const ParseCase kParseCases[] = {
    {u"", -1},
    {u"0x", 0},
    {u"0X", 0},
    {u"0x1b", 27},
    {u"0X1B", 27},
    {u"1B", 27},
    {u"1b", 27},
    {u"0x1g", -1},
    {u"x1", -1},
    {u" 0x1", -1},
    {u"0x1 ", -1},
    {u"0x100", 256},
    {u"0", 0},
    {u"x", -1},
    {u"0xx1", -1},
    {u"00x1", -1},
    {u"7FFFFFFF", 0x7FFFFFFF},
    {u"FFFFFFFF", -1},
    {u"0xFFFFFFFE", -2},
    {u"123456789", 0x23456789}, // the ninth digit from the right adds nothing
    {u"1FFFFFFFF", -1},
    {u"1000000000", 0},
    {u"-1", -1},
    {u"\xFF11", -1}, // a full-width digit is no hexadecimal digit
};

TEST(ParseCode, ReadsHexadecimalWithAnOptionalPrefix) {
    for (const ParseCase& c : kParseCases)
        EXPECT_EQ(parseCode(c.text), c.value) << narrow(c.text);
}

struct TextCase {
    std::uint32_t value;
    CodeType type;
    // Matters for Char alone. When true, the value is a key and its typed character is shown; when
    // false, the value is itself the character.
    bool asKey;
    bool shifted;
    std::u16string_view text;
};
// The same 0x41 shows as "0x41" for VKey, nothing for None, "a" or "A" for Char as a key depending
// on Shift, and "A" for Char as a character. Key 0x70 types nothing, so as a Char key its text is
// empty.
const TextCase kTextCases[] = {
    {0, CodeType::VKey, false, false, u"0x0"},
    {0xD, CodeType::VKey, false, false, u"0xD"},
    {0x70, CodeType::VKey, true, true, u"0x70"},
    {0xFFFF, CodeType::VKey, false, false, u"0xFFFF"},
    {0x41, CodeType::None, false, false, u""},
    {0, CodeType::None, true, false, u""},
    {0x41, CodeType::Char, true, false, u"a"},
    {0x41, CodeType::Char, true, true, u"A"},
    {0x31, CodeType::Char, true, true, u"!"},
    {0x70, CodeType::Char, true, false, u""},
    {0x41, CodeType::Char, false, false, u"A"},
    {0x20AC, CodeType::Char, false, true, u"\x20AC"},
    {0, CodeType::Char, false, false, u""},
};

TEST(CodeText, ShowsNothingHexadecimalOrTheCharacter) {
    for (const TextCase& c : kTextCases)
        EXPECT_EQ(codeText(c.value, c.type, c.asKey, c.shifted), c.text)
            << "value 0x" << std::hex << c.value << " type " << int(c.type) << " asKey " << c.asKey;
}

// CodeType::None has no name in the list, which is why index 0 already stands for type 1.
// Reordering the names would change the type that a choice in the dialog stores.
TEST(CodeTypeNames, ListVKeyThenCharAndTheTypeIsTheIndexPlusOne) {
    EXPECT_EQ(kCodeTypeNames[0], u"VKey");
    EXPECT_EQ(kCodeTypeNames[1], u"Char");
    EXPECT_EQ(codeTypeOfIndex(0), CodeType::VKey);
    EXPECT_EQ(codeTypeOfIndex(1), CodeType::Char);
    EXPECT_EQ(indexOfCodeType(CodeType::Char), 1);
}

TEST(PredefinedCodes, HoldThirtyNineDistinctCommandsWhoseTextsCarryTheirCodes) {
    // A set drops duplicates, so two items sharing an id would leave fewer than 39 in it.
    std::set<UINT> ids;
    for (const ce::MenuItemTemplate& item : kPredefinedCodeItems) {
        EXPECT_TRUE(isPredefinedCodeCommand(item.id)) << narrow(item.text);
        ids.insert(item.id);
        const std::u16string code = predefinedCodeText(item.text);
        EXPECT_NE(parseCode(code), kInvalidCode) << narrow(item.text);
        // Parsing the code and writing it again must give the same text. "Control Break (0x3)"
        // yields "0x3", then 3, then "0x3" again; a menu text with a leading zero, such as "0x03",
        // would fail here.
        EXPECT_EQ(hexCodeText(static_cast<std::uint32_t>(parseCode(code))), code) << narrow(item.text);
    }
    EXPECT_EQ(ids.size(), 39u);
    EXPECT_EQ(kPredefinedCodeItems.front().text, u"Control Break (0x3)");
    EXPECT_EQ(kPredefinedCodeItems.front().id, 40084u);
    // An item from the middle pins the order of the menu, together with the first and the last.
    EXPECT_EQ(kPredefinedCodeItems[22].text, u"Softkey1 (0x70)");
    EXPECT_EQ(kPredefinedCodeItems.back().text, u"Zoom (0xFB)");
}

// The code runs from the last "(" up to, but without, the final character of the text. "a (b)
// (0x12)" gives "0x12" because the earlier pair is passed over. The final character is cut
// whatever it is, so "(0x5" gives "0x", and a text without "(" gives an empty code.
TEST(PredefinedCodes, TakeTheCodeAfterTheLastParenthesis) {
    const struct {
        std::u16string_view item, code;
    } cases[] = {
        {u"Softkey1 (0x70)", u"0x70"}, {u"Control Break (0x3)", u"0x3"}, {u"a (b) (0x12)", u"0x12"},
        {u"No code", u""},             {u"Open (", u""},                  {u"()", u""},
        {u"(0x5", u"0x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(predefinedCodeText(c.item), c.code) << narrow(c.item);
}

} // namespace
} // namespace tapvane::editor
