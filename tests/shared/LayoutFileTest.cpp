#include "shared/LayoutFile.h"
#include "shared/FileFormats.h"
#include "shared/ServiceLayoutFile.h"

#include "tests/shared/DeviceFiles.h"
#include "ui/Exception.h"

#include <ce/errors.h>

#include <gtest/gtest.h>

#include <memory>

namespace tapvane {
namespace {

using test::ByteBuilder;
using test::Bytes;

constexpr char16_t kPath[] = u"\\a.lay";

class LayoutFile : public test::DeviceFiles {
protected:
    // The writer is closed before the function ends and both locals are gone on return, so a
    // following get or read opens a finished file.
    void write(const KeyLayout& model) {
        OutFileStream file(kPath);
        StreamWriter stream(&file);
        writeLayout(model, stream);
        stream.close(true);
    }
    // Reads with the configuration program's reader; answers the code of the exception, or -1 when none.
    std::int64_t read(KeyLayout& model, std::u16string* detail = nullptr) {
        InFileStream file(kPath);
        StreamReader stream(&file);
        try {
            readLayout(model, stream);
            return -1;
        } catch (const vela::IOException& e) {
            // Joins the detail text and the source name with a bar so that one comparison covers
            // both; an end-of-file error has no detail and reads |velaio.
            if (detail != nullptr) *detail = e.detail().toU16() + u"|" + e.sourceFile().toU16();
            return e.code();
        }
    }
    // Builds the string from the stored length and not up to a terminator, so a wrong stringLength
    // shows up in the comparison. A key whose pointer is null gives an empty string.
    static std::u16string serviceString(const ServiceKeyLayout& l, int set, int vk) {
        return l.string[set][vk] ? std::u16string(l.string[set][vk].get(), l.stringLength[set][vk]) : u"";
    }
};

// Gives keys whose handling could differ: 0x45 is in both sets with different contents, 0x20 has a
// comment but neither codes nor string, and 0x31 has only a fake pair, which lives in the fixed
// tables and adds no entry. Three nonzero key types therefore make three entries.
KeyLayout sampleLayout() {
    KeyLayout model;
    model.shiftKey = 0x10;
    model.reserved = 0x5A;
    model.keyType[0][0x45] = 2;
    model.shiftCode[0][0x45] = {2, u'E'};
    model.optionCode[0][0x45] = {2, u'1'};
    model.comment[0][0x45] = u"e";
    model.string[0][0x45] = u"eE1";
    model.keyType[1][0x45] = 1; // the same vk in the shifted set
    model.shiftCode[1][0x45] = {1, 0x41};
    model.comment[1][0x45] = u"shifted e";
    model.keyType[0][0x20] = 1;
    model.comment[0][0x20] = u"space has a comment but no string";
    model.fakeFlag[0x31] = 1;
    model.fakeCode[0x31] = 0x32;
    return model;
}

TEST_F(LayoutFile, EmptyLayoutIs1050BytesAndLoadsInBothPrograms) {
    write(KeyLayout{});
    const Bytes bytes = get(kPath);
    // An empty layout is the fixed head alone: 22 bytes of magic, 2 of version, the shift key and
    // the reserved byte, then 512 bytes of key types and 256 each for the fake flags and fake
    // codes, 1050 in all.
    ASSERT_EQ(bytes.size(), 1050u);
    EXPECT_TRUE(std::equal(kLayoutMagic.begin(), kLayoutMagic.end(), bytes.begin()));
    EXPECT_EQ(bytes[22], 1);
    EXPECT_EQ(bytes[23], 0);

    // Both targets start with content, so the checks fail if a reader merely adds to what is there
    // instead of clearing keys the file leaves at zero.
    KeyLayout model = sampleLayout();
    EXPECT_EQ(read(model), -1);
    EXPECT_EQ(model, KeyLayout{});
    auto service = std::make_unique<ServiceKeyLayout>();
    service->keyType[0][0x41] = 2;
    EXPECT_TRUE(loadLayoutFile(*service, kPath));
    EXPECT_EQ(service->keyType[0][0x41], 0);
}

TEST_F(LayoutFile, EntriesComeSetBySetInKeyOrderAndReadBackWhole) {
    const KeyLayout model = sampleLayout();
    write(model);
    const Bytes bytes = get(kPath);
    const Bytes expectedEntries = ByteBuilder()
                                      .entry({}, {}, u"space has a comment but no string", u"")
                                      .entry({2, u'E'}, {2, u'1'}, u"e", u"eE1")
                                      .entry({1, 0x41}, {}, u"shifted e", u"")
                                      .bytes();
    ASSERT_EQ(bytes.size(), 1050 + expectedEntries.size());
    EXPECT_TRUE(std::equal(expectedEntries.begin(), expectedEntries.end(), bytes.begin() + 1050));
    EXPECT_EQ(bytes[24], 0x10);
    EXPECT_EQ(bytes[25], 0x5A);
    EXPECT_EQ(bytes[538 + 0x31], 1);
    EXPECT_EQ(bytes[794 + 0x31], 0x32);

    KeyLayout back;
    EXPECT_EQ(read(back), -1);
    EXPECT_EQ(back, model);

    // Read again over a layout with texts of its own, longer and shorter, where the file has entries
    // and where it has none.
    KeyLayout over = model;
    over.comment[0][0x45] = std::u16string(300, u'x');
    over.string[0][0x45] = u"";
    over.string[1][0x45] = u"was here";
    over.keyType[0][0x46] = 2;
    over.comment[0][0x46] = u"not in the file";
    EXPECT_EQ(read(over), -1);
    EXPECT_EQ(over, model);
}

TEST_F(LayoutFile, ServiceKeepsStringsWithoutCommentsAndForgetsDroppedKeys) {
    write(sampleLayout());
    auto service = std::make_unique<ServiceKeyLayout>();
    // A previous layout with a key that the new one does not define.
    service->keyType[0][0x50] = 2;
    service->shiftCode[0][0x50] = {2, u'P'};
    service->string[0][0x50] = std::make_unique<char16_t[]>(2);
    service->stringLength[0][0x50] = 1;

    ASSERT_TRUE(loadLayoutFile(*service, kPath));
    EXPECT_EQ(service->shiftKey, 0x10);
    EXPECT_EQ(service->reserved, 0x5A);
    EXPECT_EQ(serviceString(*service, 0, 0x45), u"eE1");
    // Index 3 lies just past the three counted characters: the buffer holds a terminator that
    // stringLength does not include.
    EXPECT_EQ(service->string[0][0x45][3], u'\0');
    EXPECT_EQ(service->shiftCode[1][0x45], (KeyCode{1, 0x41}));
    EXPECT_EQ(service->stringLength[0][0x20], 0) << "a comment without a string arms no cycle";
    EXPECT_TRUE(service->hasNoCodes(0, 0x20));
    EXPECT_EQ(service->fakeCode[0x31], 0x32);
    EXPECT_EQ(service->keyType[0][0x50], 0);
    EXPECT_TRUE(service->hasNoCodes(0, 0x50));
}

TEST_F(LayoutFile, VersionFieldIsNotChecked) {
    write(sampleLayout());
    for (std::uint16_t version : {0, 1, 99, 0xFFFF}) {
        // Each round starts from the unpatched file at kPath and changes only the copy, so one
        // version value cannot carry over to the next.
        Bytes bytes = get(kPath);
        storeU16(bytes.data() + 22, version);
        ASSERT_TRUE(put(u"\\v.lay", bytes));
        {
            // The braces end the reader's stream and file before loadLayoutFile opens the same
            // path.
            KeyLayout model;
            InFileStream file(u"\\v.lay");
            StreamReader stream(&file);
            readLayout(model, stream);
            EXPECT_EQ(model, sampleLayout()) << "version " << version;
        }
        auto service = std::make_unique<ServiceKeyLayout>();
        EXPECT_TRUE(loadLayoutFile(*service, u"\\v.lay")) << "version " << version;
        EXPECT_EQ(serviceString(*service, 0, 0x45), u"eE1") << "version " << version;
    }
}

TEST_F(LayoutFile, DamagedFilesKeepTheLayoutInForce) {
    write(sampleLayout());
    const Bytes good = get(kPath);
    auto changed = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // The first entry is the one for 0x20; its codes take 8 bytes, so 1058 is the tag of its
    // comment and 1059 starts the 32-bit length.
    const std::size_t firstText = 1050 + 8;
    // The cuts end inside different parts: 21 bytes lack the last of the magic, 23 have half the
    // version, 600 end within the fake flags and 1054 have four of the eight code bytes. A short
    // magic counts as a wrong one, with code 0, while the later cuts give the end-of-file error.
    const struct {
        const char* name;
        Bytes bytes;
        std::int64_t code;
        std::u16string detail;
    } cases[] = {
        {"wrong magic", changed([](Bytes& b) { b[0] = 'X'; }), 0,
         u"----------\r\nInvalid Keys Layout File!|KeyLayout"},
        {"magic without its zero byte", changed([](Bytes& b) { b[21] = ' '; }), 0,
         u"----------\r\nInvalid Keys Layout File!|KeyLayout"},
        {"shorter than the magic", Bytes(good.begin(), good.begin() + 21), 0,
         u"----------\r\nInvalid Keys Layout File!|KeyLayout"},
        {"ends in the version", Bytes(good.begin(), good.begin() + 23), ERROR_HANDLE_EOF, u"|velaio"},
        {"ends in the tables", Bytes(good.begin(), good.begin() + 600), ERROR_HANDLE_EOF, u"|velaio"},
        {"ends in the codes", Bytes(good.begin(), good.begin() + 1054), ERROR_HANDLE_EOF, u"|velaio"},
        {"unknown text tag", changed([&](Bytes& b) { b[firstText] = 0x07; }), 0x80070057,
         u"----------\r\nInvalid CString stream|velaio"},
        {"text longer than the file",
         changed([&](Bytes& b) { storeU32(b.data() + firstText + 1, 0x7FFFFFFF); }), ERROR_HANDLE_EOF,
         u"|velaio"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(put(kPath, c.bytes)) << c.name;
        KeyLayout model;
        // The marker sits at a key the file does not define, so it survives only if a failed read
        // changes nothing in the target.
        model.comment[0][1] = u"previous";
        std::u16string detail;
        EXPECT_EQ(read(model, &detail), c.code) << c.name;
        EXPECT_EQ(detail, c.detail) << c.name;
        EXPECT_EQ(model.comment[0][1], u"previous") << c.name << ": the model is left as it was";
    }
    // The service keeps its layout only when the magic is wrong.
    for (const char* name : {"wrong magic", "shorter than the magic"}) {
        const auto& c = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const auto& x) { return std::string(x.name) == name; });
        ASSERT_TRUE(put(kPath, c.bytes));
        auto service = std::make_unique<ServiceKeyLayout>();
        service->keyType[0][0x41] = 2;
        EXPECT_FALSE(loadLayoutFile(*service, kPath)) << name;
        EXPECT_EQ(service->keyType[0][0x41], 2) << name;
    }
    // A missing file ends the same way as a wrong magic: false, with the old key types kept.
    auto service = std::make_unique<ServiceKeyLayout>();
    service->keyType[0][0x41] = 2;
    EXPECT_FALSE(loadLayoutFile(*service, u"\\missing.lay"));
    EXPECT_EQ(service->keyType[0][0x41], 2);
}

TEST_F(LayoutFile, ServiceUsesWhatItReadBeforeADamagedLength) {
    KeyLayout model;
    for (int vk : {0x41, 0x42, 0x43}) {
        model.keyType[0][vk] = 2;
        model.shiftCode[0][vk] = {2, static_cast<std::uint16_t>(vk)};
        model.string[0][vk] = std::u16string(1, static_cast<char16_t>(vk + 0x20));
    }
    write(model);
    Bytes bytes = get(kPath);
    // An empty text is 5 bytes, a tag and a 32-bit length, and one character adds 2, so each entry
    // has 20 bytes. The second entry starts at 1070 and its string at 1083, which puts the length
    // to damage at 1084.
    const std::size_t entry = 8 + 5 + 5 + 2; // codes, empty comment, one-character string
    const std::size_t secondString = 1050 + entry + 8 + 5;
    storeU32(bytes.data() + secondString + 1, 0xFFFFFFFF); // the string of 0x42 claims 4 G characters
    ASSERT_TRUE(put(kPath, bytes));

    auto service = std::make_unique<ServiceKeyLayout>();
    ASSERT_TRUE(loadLayoutFile(*service, kPath));
    EXPECT_EQ(serviceString(*service, 0, 0x41), u"a");
    EXPECT_EQ(service->shiftCode[0][0x42], (KeyCode{2, 0x42})) << "its codes came before the damage";
    EXPECT_EQ(service->stringLength[0][0x42], 0);
    EXPECT_TRUE(service->hasNoCodes(0, 0x43)) << "nothing after the damage is read";
    // Key types come from the tables ahead of the entries, so 0x43 keeps type 2 although its codes
    // and string were not reached.
    EXPECT_EQ(service->keyType[0][0x43], 2);
}

TEST_F(LayoutFile, ServiceKeepsTheFirst255CharactersOfALongerString) {
    KeyLayout model;
    std::u16string longText(300, u'x');
    // The y is the last character kept and the z the first one dropped, so a limit off by one in
    // either direction changes the result.
    longText[254] = u'y';
    longText[255] = u'z';
    model.keyType[0][0x41] = 2;
    model.string[0][0x41] = longText;
    model.keyType[0][0x42] = 2;
    // The service has to pass over the other 45 characters, 90 bytes, of the first string to find
    // this entry; stopping at 255 would make it read text as codes.
    model.string[0][0x42] = u"after";
    write(model);

    auto service = std::make_unique<ServiceKeyLayout>();
    ASSERT_TRUE(loadLayoutFile(*service, kPath));
    EXPECT_EQ(service->stringLength[0][0x41], 255);
    EXPECT_EQ(serviceString(*service, 0, 0x41), longText.substr(0, 255));
    EXPECT_EQ(serviceString(*service, 0, 0x42), u"after") << "the rest of the long string is skipped";
    KeyLayout back;
    EXPECT_EQ(read(back), -1);
    EXPECT_EQ(back.string[0][0x41], longText) << "the configuration program keeps it whole";
}

TEST_F(LayoutFile, BothReadersTakeEightBitTexts) {
    write(KeyLayout{});
    Bytes bytes = get(kPath);
    // Key types of set 0 start at 26. Setting these two by hand makes the readers expect two
    // entries after the empty head.
    bytes[26 + 0x41] = 2;
    bytes[26 + 0x42] = 2;
    // 0x41: an 8-bit comment and an 8-bit string; 0x42, after it, must still read in step.
    const Bytes entries = ByteBuilder()
                              .u16(0).u16(0).u16(0).u16(0)
                              .raw({0x0F}).u32(2).raw({'h', 0xE9})
                              .raw({0x0F}).u32(3).raw({'e', 0x80, '1'})
                              .u16(2).u16(u'B').u16(0).u16(0)
                              .text(u"b").text(u"bB")
                              .bytes();
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    ASSERT_TRUE(put(kPath, bytes));

    KeyLayout model;
    EXPECT_EQ(read(model), -1);
    EXPECT_EQ(model.comment[0][0x41], u"h\u00E9");
    // Byte 0x80 becomes the euro sign, U+20AC, which takes a code page conversion; plain widening
    // would give U+0080. The 0xE9 in the comment comes out the same either way.
    EXPECT_EQ(model.string[0][0x41], u"e\u20AC1");
    EXPECT_EQ(model.string[0][0x42], u"bB");

    auto service = std::make_unique<ServiceKeyLayout>();
    ASSERT_TRUE(loadLayoutFile(*service, kPath));
    EXPECT_EQ(serviceString(*service, 0, 0x41), u"e\u20AC1") << "the 8-bit form in the device's code page";
    EXPECT_EQ(service->shiftCode[0][0x42], (KeyCode{2, u'B'})) << "the entry after it is read in step";
    EXPECT_EQ(serviceString(*service, 0, 0x42), u"bB");
}

} // namespace
} // namespace tapvane
