// What the typist meant, press by press, from the intended text and from the word list.
#include "device/tune/TypingIntent.h"
#include "device/tune/ServiceInputs.h"

#include <gtest/gtest.h>

namespace tapvane::tune {
namespace {

// One letter a press: '.' Plain, 'S' SecondClick, 'H' Hold, '?' Unknown.
std::string shown(const std::vector<Intent>& intents) {
    std::string out;
    for (Intent i : intents)
        out += i == Intent::Plain ? '.' : i == Intent::SecondClick ? 'S' : i == Intent::Hold ? 'H' : '?';
    return out;
}

// Keys tapped for 80 ms, 200 ms apart; a key after '_' is held for 600 ms, and after '+' it comes 40 ms
// after the last one; named keys stand in braces ({Shift} goes down and stays until {/Shift}).
std::string script(std::string_view keys) {
    std::string out;
    std::uint32_t hold = 80, gap = 200;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char c = keys[i];
        if (c == '_') {
            hold = 600;
            continue;
        }
        if (c == '+') {
            gap = 40;
            continue;
        }
        std::string key(1, c);
        if (c == '{') {
            const auto end = keys.find('}', i);
            key = std::string(keys.substr(i + 1, end - i - 1));
            i = end;
            if (key == "Shift" || key == "/Shift") {
                out += (key == "Shift" ? "d:Shift " : "u:Shift ");
                continue;
            }
        }
        out += "t:" + std::to_string(gap) + " d:" + key + " t:" + std::to_string(hold) + " u:" + key + " ";
        hold = 80;
        gap = 200;
    }
    return out;
}

class TypingIntentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto read = readServiceInputs(std::nullopt, std::nullopt, error);
        ASSERT_TRUE(read) << error;
        inputs = std::move(*read);
    }
    KeyLog log(std::string_view keys) {
        std::string error;
        auto parsed = parseKeyLog(script(keys), "keys", error);
        EXPECT_TRUE(parsed) << error;
        return parsed.value_or(KeyLog{});
    }
    ServiceInputs inputs;
};

TEST_F(TypingIntentTest, FromTheIntendedText) {
    struct Row {
        const char* keys;
        const char16_t* text;
        const char* intents;
    };
    // The sample layout with the defaults: a double press gives the capital, a hold the printed option.
    const Row rows[] = {
        {"HELLO", u"hello", "....."},
        {"HELLO", u"heLo", "...S."},          // the two L's meant as one capital
        {"H_ELLO", u"h3llo", ".H..."},        // E held for its 3
        {"HE{Backspace}AT", u"hat", ".??.."}, // a typo and its correction are not judged
        {"{Shift}H{/Shift}I", u"Hi", "?.."},  // Shift itself types nothing: not judged
        {"AANNA", u"Anna", ".S..."},
        {"HELLO{Space}WORLD", u"hello world", "..........."},
        {"HELLO{Enter}A", u"hello\r\na", "......."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        EXPECT_EQ(shown(intentsFromText(log(row.keys), row.text, *inputs.layout, inputs.record)),
                  row.intents);
    }
}

TEST_F(TypingIntentTest, FromTheWordList) {
    struct Row {
        const char* keys;
        const char* intents;
    };
    const Row rows[] = {
        {"HELLO", "....."},                // "hello" is a word: the double L is two letters
        {"EEVERY", ".S...."},              // "eevery" is not, "every" is: the capital was meant
        {"ZZYZX", ".?..."},                // neither: not judged
        {"A{Space}B+B{Space}C", "...?.."}, // two B's in a word of their own: "bb" is no word, nor is "b"
        {"_HELLO", "H...."},               // held far longer than the other presses
        {"HELLO{Space}_7", "......."},     // the digit key has no option: its hold is never timed
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        EXPECT_EQ(shown(intentsFromWordList(log(row.keys), *inputs.layout, inputs.record)), row.intents);
    }
}

} // namespace
} // namespace tapvane::tune
