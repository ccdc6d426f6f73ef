// `tapvane tune` on logs of a modelled typist whose right answer is known.
#include "device/tune/ServiceInputs.h"
#include "device/tune/Tuner.h"
#include "tests/device/tune/TypingModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tapvane::tune {
namespace {

using testing::practiceText;
using testing::typeText;
using testing::TypistModel;

constexpr std::uint16_t kDefaultDoubleClick = 160;

class TuneTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto read = readServiceInputs(std::nullopt, std::nullopt, error); // the sample layout, the defaults
        ASSERT_TRUE(read) << error;
        inputs = std::move(*read);
    }

    TuneRequest request(const std::string& script, std::optional<std::u16string> text) {
        std::string error;
        auto log = parseKeyLog(script, "typist", error);
        EXPECT_TRUE(log) << error;
        TuneRequest r;
        r.log = log.value_or(KeyLog{});
        r.text = std::move(text);
        r.layout = inputs.layout.get();
        r.record = inputs.record;
        return r;
    }

    static std::size_t countAtMost(const std::vector<std::uint32_t>& gaps, std::uint32_t limit) {
        return static_cast<std::size_t>(
            std::count_if(gaps.begin(), gaps.end(), [&](auto g) { return g <= limit; }));
    }

    ServiceInputs inputs;
};

// Double letters typed 150 ms apart (release to press, spread 10 ms) fall within the 160 ms default, capitals
// typed as a double press 50 ms apart do not: the recommended time lies between the two, and the default's
// false capitals are the double letters that come within 160 ms.
TEST_F(TuneTest, TypistWithSameKeyIntervalsAround150msGetsAShorterDoubleClickTime) {
    const std::u16string text = practiceText(400);
    const auto typed = typeText(text, TypistModel{});
    ASSERT_GE(typed.doubleLetterGaps.size(), 20u);

    for (const bool withText : {true, false}) {
        SCOPED_TRACE(withText ? "with the intended text" : "with the word list");
        const TuneReport report = tune(request(typed.script, withText ? std::optional(text) : std::nullopt));
        ASSERT_EQ(report.current.doubleClickTimeout, kDefaultDoubleClick);

        const auto falseAtDefault = countAtMost(typed.doubleLetterGaps, kDefaultDoubleClick);
        EXPECT_GE(falseAtDefault, typed.doubleLetterGaps.size() / 2) << "the model puts most within 160 ms";
        if (withText) {
            EXPECT_EQ(report.current.errors.falseDoubleClicks, falseAtDefault);
            EXPECT_EQ(report.current.errors.missedDoubleClicks, 0u);
            EXPECT_EQ(report.current.errors.missedHolds, 0u);
        } else {
            // The word list knows most of the text's words, not all of them.
            EXPECT_NEAR(report.current.errors.falseDoubleClicks, falseAtDefault, falseAtDefault / 5 + 1);
        }

        const auto& best = report.recommended;
        const auto shortestDoubleLetter =
            *std::min_element(typed.doubleLetterGaps.begin(), typed.doubleLetterGaps.end());
        const auto longestCapital = *std::max_element(typed.capitalGaps.begin(), typed.capitalGaps.end());
        EXPECT_LT(best.doubleClickTimeout, shortestDoubleLetter);
        EXPECT_GE(best.doubleClickTimeout, longestCapital);
        EXPECT_LT(best.errors.falseDoubleClicks, report.current.errors.falseDoubleClicks);
        EXPECT_EQ(best.errors.total(), 0u);
        // Taps of 80 ms and holds of 450 ms leave the hold timeout free: the current one stays.
        EXPECT_EQ(best.holdTimeout, report.current.holdTimeout);
    }
}

// A typist who holds keys only 190 ms for the option character needs a hold time below that, and one whose
// taps run long (230 ms) a hold time above the longest of them.
TEST_F(TuneTest, HoldTimeoutFollowsThePressDurations) {
    const std::u16string text = practiceText(800);
    TypistModel shortHolds;
    shortHolds.holdMs = 190;
    shortHolds.holdSpread = 5;
    const auto quickTyping = typeText(text, shortHolds);
    ASSERT_GT(quickTyping.holds, 3u);
    const TuneReport quick = tune(request(quickTyping.script, text));
    EXPECT_GT(quick.current.errors.missedHolds, quickTyping.holds / 2)
        << "holds of 190 ms against the 200 ms default";
    EXPECT_LT(quick.recommended.holdTimeout, 190);
    EXPECT_EQ(quick.recommended.errors.missedHolds, 0u);
    EXPECT_EQ(quick.recommended.errors.unintendedHolds, 0u);

    TypistModel slowTaps;
    slowTaps.pressMs = 230;
    slowTaps.pressSpread = 15;
    slowTaps.holdMs = 600;
    const TuneReport slow = tune(request(typeText(text, slowTaps).script, text));
    std::uint32_t longestTap = 0;
    for (auto d : slow.timing.pressDurations)
        if (d < 400) longestTap = std::max(longestTap, d);
    EXPECT_GT(slow.current.errors.unintendedHolds, 0u) << "taps of 230 ms against the 200 ms default";
    EXPECT_GT(slow.recommended.holdTimeout, longestTap);
    EXPECT_EQ(slow.recommended.errors.unintendedHolds, 0u);
    EXPECT_EQ(slow.recommended.errors.missedHolds, 0u);
}

TEST_F(TuneTest, GridAndRecommendationAsTheJsonNamesThem) {
    const std::u16string text = u"hello Anna";
    const TuneReport report = tune(request(typeText(text, TypistModel{}).script, text));
    ASSERT_EQ(report.grid.size(), kGridSide * kGridSide);
    EXPECT_EQ(report.grid.front().doubleClickTimeout, 80);
    EXPECT_EQ(report.grid.back().doubleClickTimeout, 260);
    EXPECT_EQ(report.grid.front().holdTimeout, 120);
    EXPECT_EQ(report.grid.back().holdTimeout, 480);
    const auto json = reportJson(report);
    EXPECT_EQ(json["grid"].size(), 100u);
    EXPECT_EQ(json["current"]["doubleClickTimeout"], 160);
    EXPECT_EQ(json["current"]["holdTimeout"], 200);
    EXPECT_EQ(json["recommended"]["errors"], report.recommended.errors.total());
    EXPECT_EQ(json["presses"], report.presses);
}

// Ties go to the point closest to the current setting, and the current setting is judged even off the grid.
TEST_F(TuneTest, TiesKeepTheClosestSettingAndTheCurrentOneOffTheGrid) {
    const std::u16string text = u"abc";
    auto r = request(typeText(text, TypistModel{}).script, text);
    r.record.doubleClickTimeout = 170;
    r.record.holdTimeout = 210;
    const TuneReport report = tune(r);
    EXPECT_EQ(report.current.doubleClickTimeout, 170);
    EXPECT_EQ(report.current.errors.total(), 0u);
    EXPECT_EQ(report.recommended.doubleClickTimeout, 170);
    EXPECT_EQ(report.recommended.holdTimeout, 210);
}

} // namespace
} // namespace tapvane::tune
