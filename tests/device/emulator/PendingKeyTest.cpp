/*
 * These tests hand pendingView a made-up window of the hidden service, together with the current
 * time, and check which decision about a key is still open. serviceWindow builds that window from
 * the engine's state, the settings, the characters on offer and the running timers. Two clocks are
 * in play: timers fall due on the clock of pendingView's second argument, while lastUpTick is
 * measured against the window's own tickCount. A wait therefore takes its end either from a timer
 * or from the ticks since the release.
 */
#include "device/emulator/PendingKey.h"

#include "service/engine/Timers.h"

#include <gtest/gtest.h>

namespace tapvane::emulator {
namespace {

using nlohmann::json;

constexpr std::uint64_t kE = 0x45;
const json kCapital{{"type", "char"}, {"code", 'E'}};
const json kOption{{"type", "char"}, {"code", '3'}};

// The service window as the window tree lists it, with the describer's state and the running timers.
json serviceWindow(int keyState, json timers, std::uint64_t tickCount = 1000, std::uint64_t lastUpTick = 0,
                   int holdAction = 1, bool produced = false, int cycleIndex = 0) {
    // pendingKey is E in each window built here, even an idle one, so keyState has to tell the
    // cases apart: the tests use 0 for idle, 1 for a key held down, and 3 for one released or held
    // back.
    json window{{"class", "_Tapvane_HIDE_WND_"},
                {"state",
                 {{"tickCount", tickCount},
                  {"engine",
                   {{"pendingKey", kE}, {"pendingSet", 0}, {"keyState", keyState}, {"cycleIndex", cycleIndex},
                    {"producedFlag", produced}, {"lastUpTick", lastUpTick}}},
                  {"settings", {{"doubleClickAction", 2}, {"doubleClickTimeout", 160}, {"holdAction", holdAction},
                                {"holdTimeout", 200}}},
                  {"gives", {{"shift", kCapital}, {"option", kOption}, {"string", "eéè"}}}}}};
    // An empty array leaves the "timers" member out altogether, so the tests without timers also
    // cover a window that lacks it.
    if (!timers.empty()) window["timers"] = std::move(timers);
    return window;
}

json timer(std::uint64_t id, std::uint64_t period, std::uint64_t due) {
    return {{"id", id}, {"period", period}, {"due", due}};
}

TEST(PendingKey, AHeldKeyShowsItsHoldAndItsSecondPressUntilTheHoldTimerEnds) {
    // A timer gives its period and its end, not its start: 1150 - 200 = 950 is when the press
    // began, 50 ms before now.
    const json window = serviceWindow(1, json::array({timer(service::TIMER_HOLD + kE, 200, 1150)}));
    const PendingView view = pendingView(&window, 1000);
    const json& key = view.message["key"];
    EXPECT_EQ(view.message["now"], 1000);
    EXPECT_EQ(key["wait"], "hold");
    EXPECT_EQ(key["since"], 950);
    EXPECT_EQ(key["due"], 1150);
    EXPECT_EQ(key["hold"], (json{{"action", "option"}, {"code", kOption}}));
    EXPECT_EQ(key["secondPress"], (json{{"action", "capital"}, {"code", kCapital}}));
    EXPECT_FALSE(view.endsUnannounced);
}

TEST(PendingKey, AReleasedKeyThatTypedItselfWaitsUntilTheDoubleClickTimeIsUp) {
    // Released 60 ms ago: 100 ms of the 160 are left, and no timer will say when they are over.
    const json window = serviceWindow(3, json::array(), 5060, 5000);
    // The release at 5000 plus 160 ms gives 5160. That millisecond still belongs to the wait, so
    // the view ends one later, at 5161, which is where the late window below finds no key.
    const PendingView view = pendingView(&window, 5060);
    EXPECT_EQ(view.message["key"]["wait"], "doubleClick");
    EXPECT_EQ(view.message["key"]["due"], 5160);
    EXPECT_EQ(view.message["key"]["since"], 5000);
    EXPECT_EQ(view.endsUnannounced, 5161u);
    // Past the time the next press is a new one: the service has decided, and there is no cue.
    const json late = serviceWindow(3, json::array(), 5161, 5000);
    EXPECT_TRUE(pendingView(&late, 5161).message["key"].is_null());
}

TEST(PendingKey, TheDoubleClickWaitSurvivesTheTickCountsWrap) {
    // 0xFFFFFFF0 is 16 ticks before the 32-bit count wraps, and 20 have passed since, so 36 ms are
    // used up. The other 124 are added to the caller's 7000, not to the tick count, giving 7124.
    const json window = serviceWindow(3, json::array(), 20, 0xFFFFFFF0);
    EXPECT_EQ(pendingView(&window, 7000).message["key"]["due"], 7000 + 160 - 36);
}

TEST(PendingKey, ACycleShowsItsNextCharacterAndTheHeldBackKeyItsTimer) {
    const json cycling = serviceWindow(1, json::array({timer(service::TIMER_HOLD + kE, 200, 1300)}), 1200, 0, 3, true, 1);
    const json key = pendingView(&cycling, 1200).message["key"];
    EXPECT_EQ(key["wait"], "cycle");
    EXPECT_EQ(key["hold"]["string"], "eéè");
    EXPECT_EQ(key["hold"]["next"], 2);
    // With lastUpTick 0 and tickCount 1000 the 160 ms would be long over; it is the running
    // double-click timer that keeps the key pending and supplies the due time.
    const json heldBack = serviceWindow(3, json::array({timer(service::TIMER_DOUBLE_CLICK + kE, 160, 1100)}));
    EXPECT_EQ(pendingView(&heldBack, 1000).message["key"]["due"], 1100);
}

TEST(PendingKey, NothingIsUndecidedWhenIdleOrTheHoldIsOverOrNoServiceRuns) {
    EXPECT_TRUE(pendingView(nullptr, 0).message["key"].is_null());
    const json idle = serviceWindow(0, json::array());
    EXPECT_TRUE(pendingView(&idle, 0).message["key"].is_null());
    // Held past the hold: the timer is gone and the option character is out.
    const json holdDone = serviceWindow(1, json::array());
    EXPECT_TRUE(pendingView(&holdDone, 0).message["key"].is_null());
}

} // namespace
} // namespace tapvane::emulator
