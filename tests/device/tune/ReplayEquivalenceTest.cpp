// The tune replay against `tapvane sim`'s device: the same key logs, layouts and settings give the same
// trace of hook decisions, injections, posted characters and timers, and the same text in Notes.
#include "device/image/SampleLayouts.h"
#include "device/sim/SimDevice.h"
#include "device/tools/FileImage.h"
#include "device/tune/ReplayDevice.h"
#include "device/tune/ServiceInputs.h"
#include "tests/device/check/ModelBytes.h"
#include "tests/device/tune/TypingModel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tapvane::tune {
namespace {

KeyCode charCode(char16_t c) {
    return KeyCode{static_cast<std::uint16_t>(CodeType::Char), c};
}
KeyCode vkeyCode(unsigned vk) {
    return KeyCode{static_cast<std::uint16_t>(CodeType::VKey), static_cast<std::uint16_t>(vk)};
}

tools::FileText utf16(std::u16string_view text) {
    return tools::FileText{tools::FileText::Form::Utf16, std::u16string(text)};
}

// The device image's QWERTY layout, as file bytes.
std::string sampleLayoutBytes() {
    const auto bytes = check::testing::layoutFileBytes(image::sampleLayouts().front().layout);
    return std::string(bytes.begin(), bytes.end());
}

// VKey keys held back and re-emitted, one faked with another key and one with nothing, a VKey code equal to
// the key itself, shifted entries, a Char key with a cycle.
std::string mixedLayoutBytes() {
    tools::LayoutImage image;
    const auto key = [&](int set, unsigned vk, CodeType type, KeyCode shift, KeyCode option,
                         std::u16string_view s) {
        image.keyType[set][vk] = static_cast<std::uint8_t>(type);
        image.entries[set][vk] = {shift, option, utf16(u""), utf16(s)};
    };
    key(0, 'E', CodeType::Char, charCode(u'E'), charCode(u'3'), u"eE1");
    key(1, 'E', CodeType::Char, charCode(u'e'), charCode(u'#'), u"");
    key(0, 'Q', CodeType::VKey, vkeyCode('Q'), charCode(u'1'), u"qQ1");
    key(1, 'Q', CodeType::VKey, charCode(u'q'), charCode(u'!'), u"");
    key(0, 'W', CodeType::VKey, charCode(u'W'), charCode(u'2'), u"");
    image.fakeFlag['W'] = 1;
    image.fakeCode['W'] = 'V';
    key(0, 'F', CodeType::VKey, {}, {}, u"");
    image.fakeFlag['F'] = 1;
    image.fakeCode['F'] = 'G';
    key(0, 'G', CodeType::Char, charCode(u'G'), charCode(u'7'), u"g\u00e7");
    key(0, 'Z', CodeType::VKey, {}, {}, u"");
    image.fakeFlag['Z'] = 1;
    key(0, 'L', CodeType::Char, charCode(u'L'), charCode(u'9'), u"l\u0142");
    const auto bytes = tools::layoutImageBytes(image);
    return std::string(bytes.begin(), bytes.end());
}

std::string settingsBytes(const SettingsRecord& record, std::vector<tools::FileText> exceptions = {}) {
    tools::SettingsImage image;
    image.record = record;
    image.exceptions = std::move(exceptions);
    const auto bytes = tools::settingsImageBytes(image);
    return std::string(bytes.begin(), bytes.end());
}

SettingsRecord defaults() {
    SettingsRecord r;
    applyDefaults(r);
    return r;
}
SettingsRecord optionAndCycle() {
    SettingsRecord r = defaults();
    r.doubleClickAction = static_cast<std::uint16_t>(KeyAction::Option);
    r.holdAction = static_cast<std::uint16_t>(KeyAction::Cycle);
    r.holdTimeout = 120;
    r.holdRepeatAfter = 400;
    return r;
}
SettingsRecord capitalHoldWithRepeat() {
    SettingsRecord r = defaults();
    r.holdAction = static_cast<std::uint16_t>(KeyAction::Capital);
    r.doubleClickTimeout = 100;
    r.holdTimeout = 300;
    r.doubleClickRepeatAfter = 400;
    r.holdRepeatAfter = 500;
    return r;
}

struct Case {
    const char* name;
    std::string script;
};

std::vector<Case> cases() {
    testing::TypistModel rolling;
    rolling.gapMs = 20; // presses overlap: the next key goes down before the last one is up
    rolling.gapSpread = 60;
    rolling.seed = 7;
    return {
        {"double letters",
         "d:H t:60 u:H t:120 d:E t:70 u:E t:130 d:L t:60 u:L t:150 d:L t:60 u:L t:110 d:O t:60 "
         "u:O t:40 d:L u:L t:50 d:L u:L t:400"},
        {"holds and auto-repeat",
         "d:E t:250 d:E t:100 d:E t:400 u:E t:50 d:Q t:500 d:Q t:100 u:Q t:50 d:Q u:Q "
         "t:50 d:Q u:Q t:400 d:L t:130 u:L t:20 d:L t:700 u:L t:300"},
        {"fakes, Shift and Caps Lock",
         "d:F t:50 u:F t:50 d:F u:F t:300 d:W u:W t:50 d:W u:W t:500 d:Shift d:E "
         "t:40 u:E t:40 d:E u:E d:Q t:30 u:Shift t:30 u:Q t:300 d:CapsLock u:CapsLock "
         "d:E u:E t:30 d:E u:E t:500 d:Z t:300 u:Z d:Space u:Space t:200 d:G t:400 "
         "u:G t:100"},
        // A key event at the very tick a timer falls due comes after the timer, whatever the timeouts are.
        {"events on the deadlines",
         "d:Q u:Q t:160 d:Q u:Q t:300 d:Q u:Q t:100 d:Q u:Q t:300 d:E t:200 u:E t:100 "
         "d:E t:120 u:E t:100 d:E t:300 u:E t:100 d:E u:E t:160 d:E u:E t:400"},
        {"a typist rolling over keys", testing::typeText(testing::practiceText(60), rolling).script},
    };
}

class ReplayEquivalenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-tune-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(base_); }

    void compare(const std::string& layout, const SettingsRecord& record,
                 std::vector<tools::FileText> exceptions = {}) {
        const tools::HostFileCopy layoutFile{base_ / "test.lay", layout};
        const tools::HostFileCopy settingsFile{base_ / "test.dat",
                                               settingsBytes(record, std::move(exceptions))};
        std::string error;
        const auto inputs = readServiceInputs(layoutFile, settingsFile, error);
        ASSERT_TRUE(inputs) << error;

        for (const Case& c : cases()) {
            SCOPED_TRACE(c.name);
            const auto log = parseKeyLog(c.script, c.name, error);
            ASSERT_TRUE(log) << error;
            const ReplayResult replay =
                replayLog(*log, *inputs->layout, inputs->record, inputs->exceptions, ReplayOptions{true, 0});

            sim::SimSetup setup;
            setup.root = base_ / ("device-" + std::to_string(run_++));
            setup.layoutFile = layoutFile;
            setup.settingsFile = settingsFile;
            auto sim = sim::SimDevice::boot(setup, error);
            ASSERT_TRUE(sim) << error;
            sim->play(c.script);
            std::vector<std::string> deviceTrace;
            for (const auto& line : sim->trace()) {
                const auto event = line.substr(line.find(' ') + 1);
                if (event.starts_with("hook ") || event.starts_with("inject ") ||
                    event.starts_with("char ") || event.starts_with("timer "))
                    deviceTrace.push_back(line);
            }
            const std::u16string text = sim->notesState().text;
            sim.reset();

            EXPECT_EQ(replay.trace, deviceTrace);
            EXPECT_EQ(replay.text, text);
            EXPECT_GT(replay.trace.size(), 10u);
            if (everyKeyPasses) {
                for (const auto& line : replay.trace)
                    EXPECT_TRUE(line.ends_with(" pass")) << line;
            }
        }
    }

    bool everyKeyPasses = false;

private:
    std::filesystem::path base_;
    int run_ = 0;
};

TEST_F(ReplayEquivalenceTest, SampleLayoutWithTheDefaults) {
    compare(sampleLayoutBytes(), defaults());
}

TEST_F(ReplayEquivalenceTest, MixedLayoutWithTheDefaults) {
    compare(mixedLayoutBytes(), defaults());
}

TEST_F(ReplayEquivalenceTest, MixedLayoutWithOptionOnDoubleClickAndCycles) {
    compare(mixedLayoutBytes(), optionAndCycle());
}

TEST_F(ReplayEquivalenceTest, MixedLayoutWithCapitalOnHoldAndRepeats) {
    compare(mixedLayoutBytes(), capitalHoldWithRepeat());
}

// With Notes on the exception list every key passes untouched, on the device and in the replay alike.
TEST_F(ReplayEquivalenceTest, NotesExcluded) {
    everyKeyPasses = true;
    compare(mixedLayoutBytes(), defaults(), {utf16(u"Notes"), utf16(u"\\WINDOWS\\Notes.EXE")});
}

} // namespace
} // namespace tapvane::tune
