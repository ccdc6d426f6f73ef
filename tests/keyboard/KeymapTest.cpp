// The keymaps, the typing of posted characters (modifiers lifted, Caps Lock, dead keys, the Unicode entry)
// and --check.
#include "linux/CharacterTyper.h"
#include "linux/ConfigFiles.h"
#include "linux/KeymapCheck.h"
#include "linux/TypedText.h"
#include "tests/keyboard/KeyboardRun.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

namespace tapvane::linuxkbd::testing {
namespace {

// One character typed from a state with no key down. events is the whole expected sequence, so a
// case fails on a changed order of modifiers as well as on a wrong key.
struct TypingCase {
    const char* keymap;
    char32_t character;
    bool capsLock;
    const char* events;
};

// Caps Lock flips Shift only where it changes the key's case: with it on, us 'A' goes without
// Shift and 'a' with it, but '@' keeps its Shift. What us lacks is entered by code, U+00E9 as
// Ctrl+Shift+U, E, 9, Space, while se strikes the dead key EQUAL and then E. For 'È' Shift is
// released and pressed again in between, since each stroke carries its own modifiers.
const TypingCase kTypingCases[] = {
    {"us", U'a', false, "d:A u:A"},
    {"us", U'A', false, "d:LEFTSHIFT d:A u:A u:LEFTSHIFT"},
    {"us", U'A', true, "d:A u:A"},
    {"us", U'a', true, "d:LEFTSHIFT d:A u:A u:LEFTSHIFT"},
    {"us", U'@', true, "d:LEFTSHIFT d:2 u:2 u:LEFTSHIFT"},
    {"us", U'\b', false, "d:BACKSPACE u:BACKSPACE"},
    {"us", U'é', false,
     "d:LEFTCTRL d:LEFTSHIFT d:U u:U u:LEFTSHIFT u:LEFTCTRL d:E u:E d:9 u:9 d:SPACE u:SPACE"},
    {"se", U'é', false, "d:EQUAL u:EQUAL d:E u:E"},
    {"se", U'È', false, "d:LEFTSHIFT d:EQUAL u:EQUAL u:LEFTSHIFT d:LEFTSHIFT d:E u:E u:LEFTSHIFT"},
    {"se", U'ø', false, "d:RIGHTALT d:0xBA u:0xBA u:RIGHTALT"},
    {"se", U'Ø', true, "d:RIGHTALT d:0xBA u:0xBA u:RIGHTALT"},
    {"se", U'å', false, "d:0xDB u:0xDB"},
    {"se", U'@', false, "d:RIGHTALT d:2 u:2 u:RIGHTALT"},
    {"no", U'ä', false, "d:RIGHTBRACE u:RIGHTBRACE d:A u:A"},
    {"no", U'ø', false, "d:0xBA u:0xBA"},
    {"dk", U'ø', false, "d:0xDE u:0xDE"},
    {"dk", U'Ö', true, "d:RIGHTBRACE u:RIGHTBRACE d:O u:O"},
};

class TypingTest : public ::testing::TestWithParam<TypingCase> {};

// Checks each case from two sides: the exact events, then the text they give when read back
// through the same keymap and Caps Lock state.
TEST_P(TypingTest, TypesWithTheKeymapsKeys) {
    const TypingCase& c = GetParam();
    const Keymap& keymap = *findKeymap(c.keymap);
    RecordingSink sink;
    OutputKeyboard output(sink);
    std::vector<std::string> reports;
    CharacterTyper typer(output, keymap, UnicodeEntry::ControlShiftU, [&] { return c.capsLock; },
                         [&](const std::string& line) { reports.push_back(line); });
    EXPECT_TRUE(typer.typeCharacter(c.character));
    std::string events;
    for (const auto& [code, value] : sink.events)
        events += (events.empty() ? "" : " ") + std::string(value == 0 ? "u:" : "d:") + linuxKeyName(code);
    EXPECT_EQ(events, c.events);
    TypedText typed(keymap, c.capsLock);
    for (const auto& [code, value] : sink.events)
        typed.key(code, value);
    // Backspace's case rests on the event list alone. The cast below needs the other characters to
    // fit one UTF-16 unit, as those in the table do.
    if (c.character != U'\b') {
        EXPECT_EQ(typed.text(), std::u16string(1, static_cast<char16_t>(c.character)));
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(output.anyDown());
}

INSTANTIATE_TEST_SUITE_P(Keymaps, TypingTest, ::testing::ValuesIn(kTypingCases));

TEST(CharacterTyperTest, LiftsTheModifiersTheUserHoldsAndPressesThemAgain) {
    RecordingSink sink;
    OutputKeyboard output(sink);
    output.down(KEY_RIGHTSHIFT);
    output.down(KEY_LEFTCTRL);
    sink.events.clear();
    CharacterTyper typer(output, *findKeymap("us"), UnicodeEntry::ControlShiftU, [] { return false; },
                         [](const std::string&) {});
    typer.type(u'x');
    // Both modifiers come up before X, which would otherwise arrive as Ctrl+Shift+X, and go down
    // again afterwards in the order they were lifted, not in reverse.
    EXPECT_EQ(sink.events, (std::vector<std::pair<std::uint16_t, int>>{{KEY_RIGHTSHIFT, 0},
                                                                        {KEY_LEFTCTRL, 0},
                                                                        {KEY_X, 1},
                                                                        {KEY_X, 0},
                                                                        {KEY_RIGHTSHIFT, 1},
                                                                        {KEY_LEFTCTRL, 1}}));
}

TEST(CharacterTyperTest, SurrogatePairIsEnteredAsOneCharacter) {
    RecordingSink sink;
    OutputKeyboard output(sink);
    CharacterTyper typer(output, *findKeymap("us"), UnicodeEntry::ControlShiftU, [] { return false; },
                         [](const std::string&) {});
    // The high half alone types nothing and waits for its partner: 0xD83D and 0xDE00 make 0x10000
    // + 0x3D * 0x400 + 0x200 = 0x1F600.
    typer.type(0xD83D);
    EXPECT_TRUE(sink.events.empty());
    typer.type(0xDE00);
    TypedText typed(*findKeymap("us"));
    for (const auto& [code, value] : sink.events)
        typed.key(code, value);
    EXPECT_EQ(typed.text(), u"\U0001F600");
}

TEST(CharacterTyperTest, WithoutUnicodeEntryTheCharacterIsLeftOutAndSaidSo) {
    RecordingSink sink;
    OutputKeyboard output(sink);
    std::vector<std::string> reports;
    CharacterTyper typer(output, *findKeymap("us"), UnicodeEntry::None, [] { return false; },
                         [&](const std::string& line) { reports.push_back(line); });
    // With UnicodeEntry::None a character without a key has no other way in: the call returns
    // false, sends no event at all and leaves one report line.
    EXPECT_FALSE(typer.typeCharacter(U'ß'));
    EXPECT_TRUE(sink.events.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "the keymap us cannot type U+00DF 'ß'; it is left out");
}

TEST(KeymapTest, EveryCharacterReadsBackAsTyped) {
    for (const auto name : keymapNames()) {
        const Keymap& keymap = *findKeymap(name);
        for (char32_t c = 0x20; c < 0x100; ++c) {
            const auto typing = keymap.typing(c);
            // Characters the keymap has no typing for are skipped, so this test shows that the
            // typings given are right, not that a given character has one.
            if (!typing) continue;
            for (const bool caps : {false, true}) {
                TypedText typed(keymap, caps);
                const auto strike = [&](KeyStroke stroke, bool cased) {
                    // stroke is a copy, so the flip leaves the keymap alone. 'A' has shift set and
                    // goes without it under Caps Lock; 'a' gains it.
                    if (cased && caps) stroke.shift = !stroke.shift;
                    if (stroke.shift) typed.key(KEY_LEFTSHIFT, 1);
                    if (stroke.altGr) typed.key(KEY_RIGHTALT, 1);
                    typed.key(stroke.code, 1);
                    typed.key(stroke.code, 0);
                    if (stroke.altGr) typed.key(KEY_RIGHTALT, 0);
                    if (stroke.shift) typed.key(KEY_LEFTSHIFT, 0);
                };
                // The dead key must come before the letter it changes, and it is passed as not
                // cased: its Shift picks the accent, which Caps Lock does not alter.
                if (typing->dead) strike(*typing->dead, false);
                strike(typing->key, typing->cased);
                EXPECT_EQ(typed.text(), std::u16string(1, static_cast<char16_t>(c)))
                    << name << " U+" << std::hex << static_cast<unsigned>(c) << (caps ? " caps" : "");
            }
        }
    }
}

TEST(KeymapTest, NordicSampleNeedsTheSwedishKeymap) {
    tools::LayoutImage image = keyboardLayout();
    for (const char16_t c : std::u16string_view(u"åäæöøüé"))
        image.entries[0]['O'].string.units += c;
    image.keyType[0]['O'] = static_cast<std::uint8_t>(CodeType::Char);
    image.fakeFlag['Y'] = 1;
    image.keyType[0]['Y'] = static_cast<std::uint8_t>(CodeType::VKey);
    image.fakeCode['Y'] = 0xFF; // no Linux key stands for it
    const auto layout = serviceLayoutOf(image);
    // The whole list is compared: only the fake of Y may remain, so every other character and key
    // of the layout must be typable with each of the three keymaps.
    for (const char* nordic : {"se", "no", "dk"})
        EXPECT_TRUE(untypable(*layout, *findKeymap(nordic)) ==
                    std::vector<std::string>{"key 0xFF has no Linux key: fake of Y"})
            << nordic;
    // One line gathers the uses of a character, as 'é' in E, O and Q shows. The lines are searched
    // for singly, so others may stand in the list too.
    const auto us = untypable(*layout, *findKeymap("us"));
    for (const char* line : {"U+00E4 'ä': cycle of normal O", "U+00C9 'É': cycle of shifted E",
                             "U+00E9 'é': cycle of normal E, cycle of normal O, option code of normal Q"})
        EXPECT_NE(std::find(us.begin(), us.end(), line), us.end()) << line;
}

} // namespace
} // namespace tapvane::linuxkbd::testing
