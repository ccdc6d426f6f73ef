#include "device/tools/FileImage.h"
#include "device/tools/TextForms.h"
#include "device/tools/TextSyntax.h"
#include "shared/FileFormats.h"
#include "tests/tools/TextErrorCases.h"

#include <gtest/gtest.h>

namespace tapvane::tools {
namespace {

using namespace std::string_literals;

using Bytes = std::vector<std::uint8_t>;

// Every unusual thing a text or a code can hold: quotes, escapes, control characters, lone and paired
// surrogates, invisible characters, 8-bit texts with every byte, and code types outside the named ones.
LayoutImage awkwardLayout() {
    LayoutImage image;
    image.version = 99;
    image.shiftKey = 0x10;
    image.reserved = 0xA5;
    image.fakeFlag[0x41] = 1;
    image.fakeCode[0x41] = 0x42;
    image.fakeCode[0x42] = 0x43; // a code without the flag is kept too
    image.fakeFlag[0xFF] = 7;
    const std::u16string texts[] = {
        u"",
        u"plain",
        u"\"quoted\" \\ back",
        u"\n\r\t\0x"s,
        u"\u00E9\u20AC\U0001F600",
        u"\xD800 lone",
        u"lone \xDFFF",
        u"\u200B\uFEFF\u00A0\u00AD\uFFFF",
        u"'single'",
        u"#not a comment",
    };
    std::u16string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char16_t>(b);
    int n = 0;
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; vk += 3) {
            image.keyType[set][vk] = static_cast<std::uint8_t>(1 + (n % 4 == 3 ? 200 : n % 2));
            auto& e = image.entries[set][vk];
            e.shiftCode = KeyCode{static_cast<std::uint16_t>(n % 4), static_cast<std::uint16_t>(n * 97)};
            e.optionCode = KeyCode{static_cast<std::uint16_t>(n % 3 == 0 ? 0xFFFF : 2),
                                   static_cast<std::uint16_t>(0xD800 + n)};
            // A comment may be of any length, a string of 255 characters at the most.
            e.comment = n % 5 == 0 ? FileText{FileText::Form::Bytes, everyByte}
                                   : FileText{FileText::Form::Utf16, texts[n % std::size(texts)]};
            e.string = n % 5 == 0 ? FileText{FileText::Form::Bytes, everyByte.substr(1)}
                                  : FileText{FileText::Form::Utf16, texts[(n + 3) % std::size(texts)]};
            ++n;
        }
    }
    return image;
}

TEST(LayoutText, DumpThenBuildGivesBackTheSameBytes) {
    const LayoutImage empty;
    LayoutImage full;
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            full.keyType[set][vk] = 2;
            // With type 2 for every key and a long string in each entry, this is the case where no
            // key is skipped.
            full.entries[set][vk].string.units = std::u16string(255, static_cast<char16_t>(u'a' + vk % 26));
        }
    }
    const struct {
        const char* name;
        LayoutImage image;
    } cases[] = {{"empty", empty}, {"awkward", awkwardLayout()}, {"every key defined", full}};
    for (const auto& c : cases) {
        const Bytes bytes = layoutImageBytes(c.image);
        const std::string text = layoutText(parseLayoutImage(bytes));
        // The failure message shows only the first 2000 characters, since the text of the full
        // layout is very long.
        EXPECT_EQ(layoutImageBytes(parseLayoutText(text)), bytes) << c.name << "\n" << text.substr(0, 2000);
    }
    // With no key defined the file consists of the fixed part alone.
    EXPECT_EQ(layoutImageBytes(empty).size(), kLayoutEntriesOffset);
}

TEST(LayoutText, ReadsAHandWrittenLayout) {
    // Numbers may be decimal or hexadecimal, so 69 and 0x45 name the same key, once in each key
    // set. A code may likewise be a quoted character or a number: char:0x45 gives the same code as
    // char:'E'.
    const LayoutImage image = parseLayoutText(R"(# keys for my phone
shift-key 0x10   # the selection modifier

key normal 0x45 type=char string="eE1" option=char:'1' shift=char:0x45
key shifted 69 type=vkey comment="E"
fake 0x45 code=0x46
)");
    EXPECT_EQ(image.version, 1) << "an omitted version is the writers' version";
    EXPECT_EQ(image.shiftKey, 0x10);
    // The word char stands for type 2 and vkey for type 1, in the type= field as well as in front
    // of a code.
    EXPECT_EQ(image.keyType[0][0x45], 2);
    EXPECT_EQ(image.keyType[1][0x45], 1);
    EXPECT_EQ(image.entries[0][0x45].shiftCode, (KeyCode{2, u'E'}));
    EXPECT_EQ(image.entries[0][0x45].optionCode, (KeyCode{2, u'1'}));
    EXPECT_EQ(image.entries[0][0x45].string.units, u"eE1");
    // A field left out of the line keeps its empty value.
    EXPECT_EQ(image.entries[1][0x45].shiftCode, KeyCode{});
    EXPECT_EQ(image.entries[1][0x45].comment.units, u"E");
    // Giving only code= leaves the flag at 0; the code is stored all the same.
    EXPECT_EQ(image.fakeFlag[0x45], 0);
    EXPECT_EQ(image.fakeCode[0x45], 0x46);
    EXPECT_EQ(parseLayoutText("\xEF\xBB\xBFversion 7\r\nreserved 1\r\n").version, 7)
        << "a byte order mark and CRLF line ends are accepted";
}

TEST(LayoutText, ErrorsNameLineAndColumn) {
    // The rows give the text, line, column and part of the message. Columns start at 1 and point
    // at the offending token or character; when something is missing at the end, they point one
    // past the last character, as in 37 for a line of 36. In the row with \xC3\xA9\xE2\x82\xAC
    // five bytes count as two characters, giving 50 where a byte count would give 53.
    const TextErrorCase cases[] = {
        {"version 1\nversion 2", 2, 1, "'version' given twice (first on line 1)"},
        {"key normal 0x100 type=char", 1, 12, "out of range 0..255"},
        {"key upper 0x41 type=char", 1, 5, "unknown key set 'upper'"},
        {"key normal 0x41 type=char\nkey normal 65 type=vkey", 2, 12, "key normal 0x41 given twice"},
        {"key normal 0x41 comment=\"x\"", 1, 1, "no type= field"},
        {"key normal 0x41 type=0", 1, 22, "type 0 is not defined"},
        {"key normal 0x41 type=char shfit=none", 1, 27, "unknown field 'shfit'"},
        {"key normal 0x41 type=char type=vkey", 1, 27, "field 'type' given twice"},
        {"key normal 0x41 type=char shift=vkey", 1, 37, "expected ':' and the code at the end of the line"},
        // Columns count characters, not the bytes of their UTF-8 form.
        {"key normal 0x41 type=char comment=\"\xC3\xA9\xE2\x82\xAC\" shift=vkey", 1, 50,
         "expected ':' and the code at the end of the line"},
        {"key normal 0x41 type=char shift=char:'ab'", 1, 38, "exactly one UTF-16 unit"},
        {"key normal 0x41 type=char string=\"open", 1, 39, "text not closed"},
        {"key normal 0x41 type=char string=\"\\q\"", 1, 35, "unknown escape"},
        {"key normal 0x41 type=char string=\"\\u12\"", 1, 39, "\\u needs 4 hexadecimal digits"},
        {"key normal 0x41 type=char string=b\"\xC3\xA9\"", 1, 36, "a byte text holds only ASCII"},
        {"key normal 0x41 type=char string=\"a\tb\"", 1, 36, "control character 0x09"},
        {"key normal 0x41 type=char string=\"\xFF\"", 1, 35, "invalid UTF-8"},
        {"fake 0x41 flag=256", 1, 16, "the fake flag 256 is out of range"},
        {"shift-key 0x1g", 1, 14, "unexpected character in a number"},
        {"mapping 0x41", 1, 1, "unknown entry 'mapping'"},
        {"reserved 1 2", 1, 12, "unexpected token"},
        {"key normal 0x41 type=char\n\n  @", 3, 3, "unexpected character '@'"},
    };
    expectTextErrors(cases, [](const char* text) { parseLayoutText(text); });
}

TEST(LayoutText, AStringLongerThanItsOneByteLengthIsRefused) {
    const std::string head = "key normal 0x41 type=char comment=\"" + std::string(300, 'c') + "\" string=";
    const std::string longest = head + "\"" + std::string(255, 's') + "\"";
    EXPECT_EQ(parseLayoutText(longest).entries[0][0x41].string.units.size(), 255u);
    const std::string texts[] = {head + "\"" + std::string(256, 's') + "\"",
                                 head + "b\"" + std::string(256, 's') + "\""};
    const int column = static_cast<int>(head.size()) + 1;
    const TextErrorCase cases[] = {
        {texts[0].c_str(), 1, column, "the string has 256 characters, more than the 255 a key's string can have"},
        {texts[1].c_str(), 1, column, "the string has 256 characters, more than the 255"},
    };
    expectTextErrors(cases, [](const char* text) { parseLayoutText(text); });
}

TEST(LayoutImage, DamagedFilesNameOffsetAndField) {
    Bytes one = layoutImageBytes([] {
        LayoutImage image;
        image.keyType[0][0x41] = 2;
        image.entries[0][0x41].comment.units = u"ab";
        return image;
    }());
    const std::size_t comment = kLayoutEntriesOffset + 8;
    auto with = [&](auto change) {
        Bytes b = one;
        change(b);
        return b;
    };
    const struct {
        Bytes bytes;
        const char* fault;
    } cases[] = {
        {Bytes(10, 0), "offset 0: file ends inside the magic"},
        {with([](Bytes& b) { b[3] = 'X'; }),
         "offset 0: not a layout file (the magic \"TPVN Lite Keys Layout\" is missing)"},
        {with([](Bytes& b) { b.resize(600); }), "offset 538: file ends inside the key tables"},
        {with([](Bytes& b) { b.resize(kLayoutEntriesOffset + 6); }),
         "offset 1054: file ends inside the option code of key normal 0x41"},
        {with([&](Bytes& b) { b[comment] = 0x07; }), "offset 1058: the comment of key normal 0x41 has the "
                                                     "tag 0x07, neither 0xC2 (UTF-16) nor 0x0F (8-bit)"},
        {with([&](Bytes& b) { b[comment + 1] = 0xFF; }),
         "offset 1058: the comment of key normal 0x41 claims 255 characters, more than the 9 bytes left in "
         "the file"},
        {with([](Bytes& b) { b.push_back(0); }), "offset 1072: 1 extra byte after the last key entry"},
        {layoutImageBytes([] {
             LayoutImage image;
             image.keyType[1][0x41] = 2;
             image.entries[1][0x41].string.units = std::u16string(256, u's');
             return image;
         }()),
         "offset 1063: the string of key shifted 0x41 has 256 characters, more than the 255 a key's string can "
         "have (the service keeps its length in one byte)"},
    };
    for (const auto& c : cases) {
        try {
            parseLayoutImage(c.bytes);
            ADD_FAILURE() << "no error for: " << c.fault;
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), c.fault) << "";
        }
    }
}

} // namespace
} // namespace tapvane::tools
