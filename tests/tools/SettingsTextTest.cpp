#include "device/tools/FileImage.h"
#include "device/tools/TextForms.h"
#include "device/tools/TextSyntax.h"
#include "tests/tools/TextErrorCases.h"

#include <gtest/gtest.h>

namespace tapvane::tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Starts from the default record and always sets the list, so withList({}) means an empty list and
// not a missing one.
SettingsImage withList(std::vector<FileText> texts) {
    SettingsImage image;
    applyDefaults(image.record);
    image.exceptions = std::move(texts);
    return image;
}

TEST(SettingsText, DumpThenBuildGivesBackTheSameBytes) {
    SettingsImage versionOne;
    // The list is not set here, so this case covers a file that ends with the record.
    versionOne.record.version = 1;
    versionOne.record.cursorMode = 3;
    SettingsImage reserved = withList({});
    // Index 13 is the last byte of reserved26 and index 0 the first of reserved40, at offsets 39
    // and 40. A mix-up at the border between the two runs would change the bytes.
    reserved.record.reserved26[13] = 0xFF;
    reserved.record.reserved40[0] = 1;
    reserved.record.holdTimeout = 65535;
    const FileText notes{FileText::Form::Utf16, u"Notes"};
    const FileText path{FileText::Form::Utf16, u"\\Windows\\notes.exe"};
    // The third row ends a name in a lone surrogate, which plain UTF-8 cannot carry. The last row
    // has three texts, so its second application has a name but no path, and that name is in the
    // 8-bit form.
    const struct {
        const char* name;
        SettingsImage image;
    } cases[] = {
        {"version 1, record only", versionOne},
        {"empty list, reserved bytes", reserved},
        {"two applications", withList({notes, path, FileText{FileText::Form::Utf16, u"\"Q\" \xD800"}, path})},
        {"odd count and an 8-bit text", withList({notes, path, FileText{FileText::Form::Bytes, u"caf\xE9"}})},
    };
    for (const auto& c : cases) {
        const Bytes bytes = settingsImageBytes(c.image);
        const std::string text = settingsText(parseSettingsImage(bytes));
        EXPECT_EQ(settingsImageBytes(parseSettingsText(text)), bytes) << c.name << "\n" << text;
    }
    // 48 bytes of record and 2 for a count of zero.
    EXPECT_EQ(settingsImageBytes(withList({})).size(), 50u);
}

TEST(SettingsText, DumpNamesEveryFieldAndShowsReservedBytesOnlyWhenSet) {
    SettingsImage image = withList({FileText{FileText::Form::Utf16, u"Notes"},
                                    FileText{FileText::Form::Utf16, u"\\Windows\\notes.exe"}});
    std::string text = settingsText(image);
    // The texts are searched for anywhere in the dump, so their order isn't checked. The comment
    // behind "exceptions" counts applications, not texts: two texts give "1 application".
    for (const char* field :
         {"version 2\n", "enabled 1\n", "showTrayIcon 1\n", "enableOnReset 1\n", "doubleClickAction 2\n",
          "doubleClickTimeout 160\n", "holdAction 1\n", "holdTimeout 200\n", "dpadSelection 1\n",
          "centreButton 1\n", "cursorMode 0\n", "holdRepeatAfter 0\n", "doubleClickRepeatAfter 0\n",
          "exceptions  # 1 application\n", "app \"Notes\" \"\\\\Windows\\\\notes.exe\"\n"}) {
        EXPECT_NE(text.find(field), std::string::npos) << field;
    }
    // Reserved bytes that are all zero are left out of the dump.
    EXPECT_EQ(text.find("reserved"), std::string::npos);
    EXPECT_NE(settingsText(withList({})).find("exceptions  # 0 applications\n"), std::string::npos);
    image.record.reserved40[7] = 0xAB;
    // One byte that isn't zero brings out the whole run, so that the value keeps its position.
    EXPECT_NE(settingsText(image).find("reserved40 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0xAB\n"),
              std::string::npos);
}

TEST(SettingsText, OmittedFieldsTakeTheDefaults) {
    const SettingsImage image = parseSettingsText("holdTimeout 300\nexceptions\napp \"A\" \"\\\\a.exe\"\n");
    SettingsRecord expected;
    applyDefaults(expected);
    expected.holdTimeout = 300;
    EXPECT_EQ(image.record, expected);
    ASSERT_TRUE(image.exceptions.has_value());
    // One app line adds two texts, the name and the path.
    EXPECT_EQ(image.exceptions->size(), 2u);
    // Without an "exceptions" line there is no list at all, which differs from a list with no
    // entries.
    EXPECT_FALSE(parseSettingsText("enabled 0\n").exceptions.has_value());
}

TEST(SettingsText, ErrorsNameLineAndColumn) {
    const TextErrorCase cases[] = {
        {"enabeld 1", 1, 1, "unknown settings field 'enabeld'"},
        {"enabled 1\nenabled 0", 2, 1, "'enabled' given twice (first on line 1)"},
        {"holdTimeout 70000", 1, 13, "holdTimeout 70000 is out of range 0..65535"},
        {"holdTimeout", 1, 12, "expected holdTimeout (a number) at the end of the line"},
        {"app \"A\" \"a\"", 1, 1, "'app' before the 'exceptions' line"},
        {"exceptions\napp \"A\"\napp \"B\" \"b\"", 3, 1, "only the last application may come without a path"},
        {"enabled # \xC3\xA9t\xC3\xA9", 1, 14, "expected enabled (a number) at the end of the line"},
        {"exceptions\napp \"A\" \"a\" \"x\"", 2, 13, "unexpected token"},
        {"exceptions\napp 12", 2, 5, "expected the application's name"},
        {"reserved26 1 2 3", 1, 17, "a reserved byte (14 in all)"},
        {"version 1\nexceptions\napp \"A\" \"a\"", 2, 1,
         "a version-1 file ends after the record and has no exception list (version 1 is given on line 1)"},
        {"exceptions\nholdTimeout 300\n  version 1", 1, 1, "has no exception list (version 1 is given on line 3)"},
    };
    expectTextErrors(cases, [](const char* text) { parseSettingsText(text); });
}

TEST(SettingsText, MoreTextsThanTheCountHoldsAreRefused) {
    std::string text = "exceptions\n";
    // 32767 complete applications make 65534 texts, one below the largest value a 16-bit count can
    // hold.
    for (int i = 0; i < 32767; ++i)
        text += "app \"n\" \"p\"\n";
    // A name without a path adds exactly one text and reaches 65535.
    EXPECT_EQ(parseSettingsText(text + "app \"n\"\n").exceptions->size(), 65535u) << "the count's limit fits";
    try {
        parseSettingsText(text + "app \"n\" \"p\"\n");
        ADD_FAILURE() << "65536 texts were accepted";
    } catch (const TextError& e) {
        EXPECT_EQ(e.line(), 32769);
        EXPECT_NE(std::string(e.what()).find("more than 65535 exception texts"), std::string::npos) << e.what();
    }
}

TEST(SettingsImage, DamagedFilesNameOffsetAndField) {
    Bytes full = settingsImageBytes(
        withList({FileText{FileText::Form::Utf16, u"N"}, FileText{FileText::Form::Utf16, u"P"}}));
    auto cut = [&](std::size_t size) { return Bytes(full.begin(), full.begin() + static_cast<long>(size)); };
    Bytes trailing = full;
    trailing.push_back(0);
    const struct {
        Bytes bytes;
        const char* fault;
    } cases[] = {
        {cut(40), "offset 0: file ends inside the 48-byte record"},
        {cut(49), "offset 48: file ends inside the count of exception texts"},
        {cut(60), "offset 57: file ends inside the path of application 1"},
        {cut(63),
         "offset 57: the path of application 1 claims 1 character, more than the 1 byte left in the file"},
        {trailing, "offset 64: 1 extra byte after the last exception text"},
        {[&] {
             Bytes versionOne = full;
             versionOne[0] = 1;
             return versionOne;
         }(),
         "offset 48: 16 extra bytes after the record of a version-1 file, which has no exception list"},
    };
    for (const auto& c : cases) {
        try {
            parseSettingsImage(c.bytes);
            ADD_FAILURE() << "no error for: " << c.fault;
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), c.fault);
        }
    }
}

} // namespace
} // namespace tapvane::tools
