// "Tune to my typing" on a whole device: a recording tuned on the layout and settings the service reads,
// and the timeouts stored in the settings file and the running service as the configuration program
// stores them.
#include "device/emulator/TuneSession.h"

#include "device/image/DeviceImage.h"
#include "device/tune/ServiceInputs.h"
#include "device/tune/Tuner.h"
#include "shared/SettingsRecord.h"
#include "tests/device/sim/WholeDevice.h"

#include <ce/keyboard.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace tapvane::emulator {
namespace {

using nlohmann::json;

class TuneSessionTest : public sim::testing::WholeDeviceTest {
protected:
    void SetUp() override {
        WholeDeviceTest::SetUp();
        boot(Boot{sim::testing::testLayout(), sim::testing::testSettings({u"Calc", u"\\Windows\\calc.exe"})});
        session_ = std::make_unique<TuneSession>(device(), [this](const json& message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        });
    }
    void TearDown() override {
        session_.reset();
        WholeDeviceTest::TearDown();
    }

    // Sends a request and waits for what it started; the session takes no request after that.
    json requestAndWait(const TuneInput& input) {
        session_->request(input);
        session_->join();
        device().runUntilIdle();
        std::lock_guard lock(mutex_);
        return messages_.empty() ? json() : messages_.back();
    }
    json store(std::uint16_t doubleClickTimeout, std::uint16_t holdTimeout) {
        TuneInput input;
        input.action = TuneAction::Store;
        input.doubleClickTimeout = doubleClickTimeout;
        input.holdTimeout = holdTimeout;
        return requestAndWait(input);
    }
    SettingsRecord storedRecord() {
        const auto bytes = deviceFile(std::u16string(image::kSettingsPath));
        EXPECT_TRUE(bytes && bytes->size() >= kSettingsRecordSize);
        return decode(std::span<const std::uint8_t, kSettingsRecordSize>(
            reinterpret_cast<const std::uint8_t*>(bytes->data()), kSettingsRecordSize));
    }

    std::unique_ptr<TuneSession> session_;
    std::mutex mutex_;
    std::vector<json> messages_;
};

TEST_F(TuneSessionTest, ARecordingOfDoubleLettersTypedAt120MsRecommendsAShorterDoubleClickTime) {
    session_->request(TuneInput{TuneAction::Start, "", 0, 0});
    // "eeee" meant as four letters, at 60 ms a press and 120 ms from a release to the next press: at 160 ms
    // every second press makes a capital.
    std::uint64_t at = 5000;
    for (int i = 0; i < 4; ++i) {
        session_->keyEvent(at, 'E', true);
        session_->keyEvent(at + 60, 'E', false);
        at += 180;
    }
    const json tuned = requestAndWait(TuneInput{TuneAction::Finish, "eeee", 0, 0});
    ASSERT_EQ(tuned.value("state", ""), "tuned") << tuned.dump();
    EXPECT_EQ(tuned["log"], "d:E t:60 u:E t:120 d:E t:60 u:E t:120 d:E t:60 u:E t:120 d:E t:60 u:E");
    const json& report = tuned["report"];
    EXPECT_EQ(report["current"]["doubleClickTimeout"], 160);
    EXPECT_EQ(report["current"]["holdTimeout"], 200);
    EXPECT_GT(report["current"]["falseDoubleClicks"], 0);
    EXPECT_LT(report["recommended"]["doubleClickTimeout"], 120);
    EXPECT_EQ(report["recommended"]["errors"], 0);
    EXPECT_EQ(report["sameKeyIntervals"], json::array({120, 120, 120}));
}

TEST_F(TuneSessionTest, StoredTimeoutsReachTheFileAndTheServiceAndLeaveTheExceptionListAlone) {
    const auto before = deviceFile(std::u16string(image::kSettingsPath));
    const json stored = store(100, 240);
    EXPECT_EQ(stored, (json{{"type", "tune"}, {"state", "stored"}, {"doubleClickTimeout", 100}, {"holdTimeout", 240},
                            {"through", "the settings file"}}));
    const SettingsRecord record = storedRecord();
    EXPECT_EQ(record.doubleClickTimeout, 100);
    EXPECT_EQ(record.holdTimeout, 240);
    EXPECT_EQ(record.doubleClickAction, 2); // the rest of the record as it was
    const auto after = deviceFile(std::u16string(image::kSettingsPath));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->substr(kSettingsRecordSize), before->substr(kSettingsRecordSize));
    // 130 ms between two presses of E: a capital at 160 ms, two letters at 100.
    play("d:E t:60 u:E t:130 d:E t:60 u:E t:500");
    EXPECT_EQ(text(), u"ee");
}

TEST_F(TuneSessionTest, WithTapvaneLiteOpenItsKeycapsPageStoresTheTimeoutsAndShowsThem) {
    ASSERT_NE(sim().launch(std::u16string(image::kConfigPath)), 0u);
    device().runUntilIdle();
    const std::size_t sent = deviceTrace("copydata code=39 bytes=48").size(); // CMD_SET_SETTINGS with its record
    const json stored = store(100, 240);
    EXPECT_EQ(stored.value("through", ""), "Tapvane Lite") << stored.dump();
    // The page sends the service the record after each of its two saves.
    EXPECT_EQ(deviceTrace("copydata code=39 bytes=48").size(), sent + 2);
    const SettingsRecord record = storedRecord();
    EXPECT_EQ(record.doubleClickTimeout, 100);
    EXPECT_EQ(record.holdTimeout, 240);
    // The page shows what it stored, and its next change keeps it.
    std::vector<std::string> shown;
    for (const auto& combo : visibleWindows("COMBOBOX")) shown.push_back(combo["state"].value("text", ""));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "100"), shown.end()) << ::testing::PrintToString(shown);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "240"), shown.end()) << ::testing::PrintToString(shown);
}

TEST_F(TuneSessionTest, AFinishWithNothingRecordedSaysSo) {
    const json unstarted = requestAndWait(TuneInput{TuneAction::Finish, "hello", 0, 0});
    EXPECT_EQ(unstarted, (json{{"type", "tune"}, {"state", "error"},
                               {"error", "nothing is being recorded: press \"Start\" first"}}));
}

// A recording the emulator's browser test made of the page's practice text typed at about 60 ms a press and
// 120 ms between keys, capitals made with presses 40 ms apart, on the device image's QWERTY layout.
TEST(RecordedPractice, TheEmulatorsRecordingIsTunedBelowTheTypistsIntervals) {
    std::ifstream in(TAPVANE_EMULATOR_TEST_DATA "/practice.keys");
    ASSERT_TRUE(in) << "practice.keys cannot be read";
    const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto log = tune::parseKeyLog(script, "practice.keys", error);
    ASSERT_TRUE(log) << error;
    auto inputs = tune::readServiceInputs(std::nullopt, std::nullopt, error);
    ASSERT_TRUE(inputs) << error;
    tune::TuneRequest request;
    request.log = std::move(*log);
    request.text = u"Hello Anna, all is well. Look at the green tree, Bobby.";
    request.layout = inputs->layout.get();
    request.record = inputs->record;
    const tune::TuneReport report = tune::tune(request);
    EXPECT_EQ(report.current.doubleClickTimeout, 160);
    // Every double letter typed at the typist's pace came out as a capital; no capital was missed.
    EXPECT_EQ(report.current.errors.falseDoubleClicks, 8u);
    EXPECT_EQ(report.current.errors.missedDoubleClicks, 0u);
    EXPECT_LE(report.recommended.doubleClickTimeout, 120);
    EXPECT_GT(report.recommended.doubleClickTimeout, 40);
    EXPECT_EQ(report.recommended.errors.total(), 0u);
}

} // namespace
} // namespace tapvane::emulator
