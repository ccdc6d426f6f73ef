// The findings of `tapvane layout check`, one fixture a row, built from the layout text of `tapvane layout
// build` (or the image, for texts the text form refuses) and cut or patched where a reader's fault is shown.
#include "device/check/LayoutCheck.h"
#include "device/image/SampleLayouts.h"
#include "device/tools/TextForms.h"
#include "tests/device/check/ModelBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tapvane::check {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns layout text into file bytes by way of the image; fixtures that must patch the image make
// the same two calls themselves. The empty text gives just the header and tables, with no key
// entry after them.
Bytes built(std::string_view text) {
    return tools::layoutImageBytes(tools::parseLayoutText(text));
}

// "warning normal 0x45 (e) string" for each finding.
std::vector<std::string> shown(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings)
        out.push_back(std::string(severityName(f.severity)) + " " + f.key + " " + f.field);
    return out;
}

// The fixture is a function so that its bytes are made inside the test, under the row's trace.
// Findings may be listed in any order, but one expected twice must be listed twice.
struct Row {
    const char* name;
    std::function<Bytes()> fixture;
    std::vector<std::string> findings;
    const char* message; // a part of one finding's message
};

// The offset of the first entry's comment tag in a layout with one key.
constexpr std::size_t kFirstCommentTag = 1050 + 8;

const Row kRows[] = {
    {"a clean layout",
     [] { return built("key normal 0x45 type=char shift=char:'E' option=char:'3' string=\"e\\u00e9\"\n"); },
     {},
     ""},
    {"fakes in a loop, with the chain",
     [] {
         // Three fakes close the loop, yet one finding is expected, at the lowest key 0x46, with
         // the chain in its message. All three keys are VKey entries, so that no fakeFlag finding
         // joins it.
         return built("fake 0x46 flag=1 code=0x47\nfake 0x47 flag=1 code=0x48\nfake 0x48 flag=1 code=0x46\n"
                      "key normal 0x46 type=vkey\nkey normal 0x47 type=vkey\nkey normal 0x48 type=vkey\n");
     },
     {"warning key 0x46 fakeCode"},
     "0x46 -> 0x47 -> 0x48 -> 0x46"},
    {"a fake no press makes, one kept while off, a key faked with itself",
     [] {
         // Three separate cases: 0x46 is faked but defined as Char, 0x48 is a VKey whose fake
         // leads back to itself, and 0x4A has flag 0 with a code still stored, which counts as
         // information.
         return built("fake 0x46 flag=1 code=0x47\nfake 0x4A flag=0 code=0x4B\nfake 0x48 flag=1 code=0x48\n"
                      "key normal 0x46 type=char\nkey normal 0x48 type=vkey\n");
     },
     {"warning key 0x46 fakeFlag", "warning key 0x48 fakeCode", "information key 0x4A fakeCode"},
     "only a key defined as VKey is faked"},
    {"codes that give what the key gives anyway",
     [] {
         // What the key gives anyway depends on the set: on normal 0x45 the shift code 'e' repeats
         // it, while on shifted 0x45 the same 'e' is useful and the option code 'E' is the repeat.
         // A VKey entry is judged alike, so 0x51 giving 0x51 is reported.
         return built("key normal 0x45 type=char shift=char:'e' option=char:'3'\n"
                      "key shifted 0x45 type=char shift=char:'e' option=char:'E'\n"
                      "key normal 0x51 type=vkey shift=vkey:0x51\n");
     },
     {"warning normal 0x45 (e) shiftCode", "warning normal 0x51 (q) shiftCode",
      "warning shifted 0x45 (E) optionCode"},
     "gives 'e', what the key gives anyway"},
    {"a shifted VKey entry shadows the normal one",
     [] {
         return built(
             "key normal 0x51 type=vkey option=char:'1'\nkey shifted 0x51 type=vkey option=char:'!'\n");
     },
     {"warning shifted 0x51 (Q) keyType"},
     "shadows the normal entry of 0x51"},
    {"cycle strings: a repeated character, longer than the service keeps",
     [] {
         tools::LayoutImage image = tools::parseLayoutText("key normal 0x45 type=char string=\"eEe1\"\n"
                                                           "key normal 0x41 type=char\n");
         image.entries[0]['A'].string.units = std::u16string(300, u'a');
         image.entries[0]['A'].string.units[0] = u'b'; // the repeats lie past what the service keeps too
         // Units 1 to 254 become 0x101 to 0x1FE, so with the 'b' in front the first 255 units all
         // differ. Units 255 to 299 stay 'a', and those 45 repeats must add no second finding for
         // 0x41.
         for (std::size_t i = 1; i < 255; ++i)
             image.entries[0]['A'].string.units[i] = static_cast<char16_t>(0x100 + i);
         return tools::layoutImageBytes(image);
     },
     {"warning normal 0x41 (a) string", "warning normal 0x45 (e) string"},
     "300 characters: the service keeps the first 255"},
    {"longer than the editor's String field",
     [] {
         tools::LayoutImage image = tools::parseLayoutText("key normal 0x45 type=char\n");
         std::u16string& units = image.entries[0]['E'].string.units;
         // Counting up from 0x4E00 ends at 0xC330, below the surrogates that start at 0xD800, so
         // the 30001 units are distinct whole characters and no repeat is reported. The two equal
         // findings expected are for the service's limit of 255 and the editor's of 30000.
         for (std::size_t i = 0; i < 30001; ++i)
             units += static_cast<char16_t>(0x4E00 + i);
         return tools::layoutImageBytes(image);
     },
     {"warning normal 0x45 (e) string", "warning normal 0x45 (e) string"},
     "30001 characters: the editor's String field holds 30000"},
    {"codes outside the keypad, a version other than 1, 8-bit text",
     [] {
         // The option code and the fake of 0x51 lead to 0x91 and 0xE5, so the entries of those two
         // codes rate as information. In the next row nothing leads to 0x92 or 0x93, and the
         // keyType finding is a warning.
         return built("version 3\nshift-key 0x90\nfake 0x51 flag=1 code=0xE5\n"
                      "key normal 0x51 type=vkey option=vkey:0x91\nkey normal 0x91 type=char comment=b\"x\"\n"
                      "key normal 0xE5 type=char\n");
     },
     {"information file version", "information file shiftKey", "information normal 0x51 (q) optionCode",
      "information normal 0x91 comment", "information normal 0x91 keyType", "information normal 0xE5 keyType",
      "information key 0x51 fakeCode"},
     "version 3"},
    {"keys and fakes that no key produces",
     [] {
         return built("fake 0x92 flag=1 code=0x41\nkey normal 0x92 type=vkey\nkey normal 0x93 type=char "
                      "option=char:'x'\n");
     },
     {"warning normal 0x92 keyType", "warning normal 0x93 keyType", "warning key 0x92 fakeFlag"},
     "no key produces 0x92"},
    {"a type of no meaning, a code type of no meaning, the character 0",
     [] { return built("key normal 0x45 type=3 shift=7:0x45 option=char:0\n"); },
     {"warning normal 0x45 (e) keyType", "warning normal 0x45 (e) shiftCode",
      "warning normal 0x45 (e) optionCode"},
     "type 3 is neither VKey (1) nor Char (2)"},
    {"not a layout file",
     [] {
         Bytes b = built("");
         b[0] = 'X';
         return b;
     },
     {"error file magic"},
     "Invalid Keys Layout File!"},
    {"the file ends inside the tables",
     [] {
         Bytes b = built("");
         b.resize(1049);
         return b;
     },
     {"error file tables"},
     "ends at offset 1049"},
    {"the file ends inside an entry's codes",
     [] {
         Bytes b = built("key normal 0x45 type=char shift=char:'E'\nkey normal 0x46 type=char\n");
         // Keeps four of the eight bytes of codes that open the first entry. The second key is cut
         // off with the rest and gets no finding of its own.
         b.resize(1050 + 4);
         return b;
     },
     {"error normal 0x45 (e) shiftCode"},
     "ends inside the key's codes"},
    {"a text tag of no form, then a length past the end",
     [] {
         Bytes b = built("key normal 0x45 type=char comment=\"hi\" string=\"eE\"\n");
         // A tag of no known form does not stop the check: the length and text after it are
         // intact, so the string behind it is still reached and its own fault reported.
         b[kFirstCommentTag] = 0x7F;
         // Counted from the end: "eE" takes 4 bytes as two UTF-16 units, and the tag and length
         // before it take 5, so size - 9 is the tag and the next byte begins the length.
         b[b.size() - 4 - 5 + 1] = 0xFF; // the string's length
         return b;
     },
     {"error normal 0x45 (e) comment", "error normal 0x45 (e) string"},
     "the tag 0x7F is neither 0xC2 (UTF-16) nor 0x0F (8-bit)"},
    {"bytes after the last entry",
     [] {
         Bytes b = built("key normal 0x45 type=char\n");
         b.insert(b.end(), {1, 2, 3});
         return b;
     },
     {"warning file entries"},
     "3 bytes after the last key entry"},
};

TEST(LayoutCheckTest, FindingsOfEachFixture) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const auto findings = checkLayout(row.fixture());
        auto actual = shown(findings);
        auto expected = row.findings;
        // Sorting makes the order of findings irrelevant but keeps duplicates, which the row with
        // two equal string findings needs.
        std::sort(actual.begin(), actual.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(actual, expected);
        const bool said = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.message.find(row.message) != std::string::npos;
        });
        EXPECT_TRUE(findings.empty() || said) << "no finding says: " << row.message;
    }
}

// The layouts the device image ships pass without a warning.
TEST(LayoutCheckTest, SampleLayoutsAreClean) {
    for (const auto& sample : image::sampleLayouts()) {
        SCOPED_TRACE(std::string(sample.fileName.begin(), sample.fileName.end()));
        const auto findings = checkLayout(testing::layoutFileBytes(sample.layout));
        // With true a warning alone would give 1; information findings still give 0, so a sample
        // may have those.
        EXPECT_EQ(exitStatus(findings, true), 0) << findingsText("sample", findings);
    }
}

TEST(LayoutCheckTest, ExitStatusAndJson) {
    const std::vector<Finding> information{{Severity::Information, "file", "version", "v"}};
    const std::vector<Finding> warning{{Severity::Warning, "key 0x46", "fakeCode", "loop"}};
    // Starting from a copy of the warning puts it at index 0, ahead of the error, and the JSON
    // checks below rely on that order.
    std::vector<Finding> error = warning;
    error.push_back({Severity::Error, "file", "magic", "m"});
    EXPECT_EQ(exitStatus({}, true), 0);
    EXPECT_EQ(exitStatus(information, true), 0);
    // The flag matters for warnings, which give 0 without it and 1 with it; an error gives 2 even
    // without it.
    EXPECT_EQ(exitStatus(warning, false), 0);
    EXPECT_EQ(exitStatus(warning, true), 1);
    EXPECT_EQ(exitStatus(error, false), 2);

    const auto json = findingsJson("a.lay", error);
    EXPECT_EQ(json["file"], "a.lay");
    EXPECT_EQ(json["errors"], 1);
    EXPECT_EQ(json["warnings"], 1);
    EXPECT_EQ(json["information"], 0);
    EXPECT_EQ(json["findings"][0]["key"], "key 0x46");
    EXPECT_EQ(json["findings"][0]["field"], "fakeCode");
    EXPECT_EQ(findingsText("a.lay", warning), "a.lay: warning: key 0x46, fakeCode: loop\n");
}

} // namespace
} // namespace tapvane::check
