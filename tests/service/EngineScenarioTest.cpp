// Key scripts with timings against a fresh engine, compared event by event with the decisions, injected
// events, posted characters and timers they must produce; each ends with a long pause that must add
// nothing. The trace notation is described in EngineHarness.h.
#include "tests/service/Scenario.h"
#include "tests/service/TraceMatch.h"

namespace tapvane::service::testing {

// One body serves every row of the table below. The setup runs after the harness constructor, so
// it adjusts a record with defaults and a layout with the standard keys already in place, and
// before the first token is played.
TEST_P(EngineScenario, ProducesExactlyItsTrace) {
    const Scenario& scenario = GetParam();
    EngineHarness harness;
    scenario.setup(harness);
    harness.run(scenario.script);
    // The trace is taken before the long pause, so a timer left running cannot slip its effects
    // into this comparison; it shows up in the check below instead. Both checks are non-fatal, so
    // one run reports a wrong trace and leftover timers together.
    EXPECT_TRUE(traceIs(harness.trace(), scenario.expected)) << "script: " << scenario.script;
    EXPECT_TRUE(harness.quietAfterLongPause());
}

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Scenario. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// The row name becomes the last part of the test name, so names in the table must be unique and
// may hold only letters, digits and underscores.
std::string scenarioName(const ::testing::TestParamInfo<Scenario>& row) {
    return row.param.name;
}

namespace {

// Nothing to change, as the harness constructor has applied the default settings. The traces show
// what these amount to: a hold fires after 200 ms and sends the option code, and a second press
// within 160 ms sends the shift code.
void defaults(EngineHarness&) {}
// With no double click to wait for, a held-back VKey key comes out right at its release: "u:Q
// swallow" is followed by the bracketed tap and no "set:dclick:Q/160".
constexpr auto noDoubleClick = with<&SettingsRecord::doubleClickAction, 0>;
// The second press sends the option code instead of the shift code, so a double click on E posts
// "char:3" where the default posts "char:E".
constexpr auto doubleClickOption = with<&SettingsRecord::doubleClickAction, 1>;
// Turns off more than the hold: Q, otherwise held back, passes at once, and a second press 50 ms
// later passes too instead of counting as a double click.
constexpr auto holdNone = with<&SettingsRecord::holdAction, 0>;
// A hold sends the shift code, so E gives "char:E". R has only an option code and thus nothing to
// send, and its events must pass without arming a timer.
constexpr auto holdCapital = with<&SettingsRecord::holdAction, 2>;
// A hold walks through the key's string, one character every 200 ms. For "eE1" the Char key E
// starts at the second character, because the passed key-down has already typed the first; the
// VKey key Q typed nothing and starts at the first, without an erase. One more firing after the
// last character ends the cycle.
constexpr auto cycle = with<&SettingsRecord::holdAction, 3>;
// Auto-repeat is swallowed for 400 ms after the hold has fired. With the hold at 200 ms, key-downs
// at 200 and 400 ms are swallowed, "fire:holdoff" comes at 600 ms and the next key-down passes.
constexpr auto holdRepeating = with<&SettingsRecord::holdRepeatAfter, 400>;
// The same 400 ms, counted from the second press: a repeat 200 ms after it is swallowed, one after
// 400 ms passes.
constexpr auto doubleClickRepeating = with<&SettingsRecord::doubleClickRepeatAfter, 400>;
// Keys pass, even the faked F, but brackets are still swallowed and a capture window still sees
// unbracketed keys.
constexpr auto disabled = with<&SettingsRecord::enabled, 0>;
// For E the characters come at 200 and 400 ms and the cycle ends at 600. The 400 ms wait lasts
// until 1000, a new hold is armed, and 1200 brings "char:e". This time the first character is
// included, since "1" is on screen and has to be replaced. Q has one more step in its first round,
// so its script needs 1400 ms to reach the same point.
void cycleRepeating(EngineHarness& h) {
    h.record.holdAction = 3;
    h.record.holdRepeatAfter = 400;
}
// Feeds injected events back through the hook, where they appear with a leading ~. It shows that
// the G injected for F arms G's own hold timer, while the bracketed Q passes without being held
// back a second time.
void loopback(EngineHarness& h) {
    h.loopback = true;
}
void digitKey(EngineHarness& h) {
    // Only the normal set gets a code. If CapsLock moved digits to the shifted set as it does
    // letters, the key would be unconfigured there and "char:%" would be missing from the trace.
    h.layout.keyType[0]['5'] = static_cast<std::uint8_t>(CodeType::Char);
    h.layout.optionCode[0]['5'] = charCode(u'%');
}
// S is configured only in the shifted set: a VKey key with a capital and an option code.
void shiftedOnlyKey(EngineHarness& h) {
    // The normal set stays empty for S, so once Shift is up a press of S is unconfigured and
    // passes. Its release must not be taken for the shifted S still waiting: the 160 ms timer
    // keeps running and finally sends S with an injected Shift around it.
    h.layout.keyType[1]['S'] = static_cast<std::uint8_t>(CodeType::VKey);
    h.layout.shiftCode[1]['S'] = charCode(u'S');
    h.layout.optionCode[1]['S'] = charCode(u'$');
}
void notesExcluded(EngineHarness& h) {
    // The second path differs from the harness's "\\Windows\\notes.exe" in case only, so the match
    // has to ignore case and look past the first entry. It covers windows 1 and 3, both of process
    // 10, while window 2 stays handled. The exclusion in force at a key-down also governs its
    // key-up, even if the focus moves in between.
    h.exceptions.paths = {u"\\Program Files\\Other\\other.exe", u"\\WINDOWS\\Notes.EXE"};
}

// The arming key-down and the release into the double-click wait of the Char key E.
#define E_PRESS "d:E pass", "set:hold:E/200"
// A release kills all three timers whether or not they run, so "kill:cycle:E" is expected although
// no cycle was set. No "set:dclick" follows: E has already typed its character, so nothing is owed
// when the wait runs out, and the time of the second press decides. The macros expand to several
// list elements, which a single string constant could not do.
#define E_RELEASE "u:E pass", "kill:holdoff", "kill:hold:E", "kill:cycle:E"

// Each row holds a name, a setup, a script and the full expected trace, in which order counts.
// Rows often come in pairs around a limit: a second press 160 ms after the first tap is a double
// click, one at 161 ms arms the key again. The wrap row starts at tick 4294967250, so 100 ms later
// the 32-bit count reads 54; the unsigned difference is still 100, and the double click must
// count.
const Scenario kScenarios[] = {
    // --- Double click
    {"CharTapWaitsForASecondPressWithoutATimer", defaults, "d:E u:E", {E_PRESS, E_RELEASE}},
    {"CharDoubleClickErasesAndPostsTheShiftCode",
     defaults,
     "d:E u:E t:100 d:E u:E",
     {E_PRESS, E_RELEASE, "t:100", "d:E swallow", "erase", "char:E", "kill:holdoff", "u:E swallow",
      "kill:holdoff"}},
    {"CharDoubleClickAtExactlyTheTimeout",
     defaults,
     "d:E u:E t:160 d:E u:E",
     {E_PRESS, E_RELEASE, "t:160", "d:E swallow", "erase", "char:E", "kill:holdoff", "u:E swallow",
      "kill:holdoff"}},
    {"DoubleClickOptionSendsTheOptionCode",
     doubleClickOption,
     "d:E u:E t:50 d:E u:E",
     {E_PRESS, E_RELEASE, "t:50", "d:E swallow", "erase", "char:3", "kill:holdoff", "u:E swallow",
      "kill:holdoff"}},
    {"CharSecondPressTooLateArmsAgain",
     defaults,
     "d:E u:E t:161 d:E u:E",
     {E_PRESS, E_RELEASE, "t:161", E_PRESS, E_RELEASE}},
    {"DoubleClickSurvivesTheTickCountWrap",
     defaults,
     "tick:4294967250 d:E u:E t:100 d:E u:E",
     {E_PRESS, E_RELEASE, "t:100", "d:E swallow", "erase", "char:E", "kill:holdoff", "u:E swallow",
      "kill:holdoff"}},
    {"VKeyTapComesOutWhenTheDoubleClickTimerFires",
     defaults,
     "d:Q u:Q t:159 t:1",
     {"d:Q swallow", "set:hold:Q/200", "u:Q swallow", "kill:holdoff", "kill:hold:Q", "kill:cycle:Q",
      "set:dclick:Q/160", "t:159", "t:1", "fire:dclick:Q", "kill:dclick:Q", "+[", "+d:Q", "+u:Q", "+]"}},
    {"VKeyPressedShiftedComesOutWithShiftWhenShiftIsUpByThen",
     defaults,
     "d:Shift d:Q u:Q u:Shift t:160",
     {"d:Shift pass", "d:Q swallow", "set:hold:Q/200", "u:Q swallow", "kill:holdoff", "kill:hold:Q",
      "kill:cycle:Q", "set:dclick:Q/160", "u:Shift pass", "t:160", "fire:dclick:Q", "kill:dclick:Q", "+[",
      "+d:Shift", "+d:Q", "+u:Q", "+u:Shift", "+]"}},
    {"VKeyPressedShiftedComesOutPlainWhileShiftIsStillDown",
     defaults,
     "d:Shift d:Q u:Q t:160 u:Shift",
     {"d:Shift pass", "d:Q swallow", "set:hold:Q/200", "u:Q swallow", "kill:holdoff", "kill:hold:Q",
      "kill:cycle:Q", "set:dclick:Q/160", "t:160", "fire:dclick:Q", "kill:dclick:Q", "+[", "+d:Q", "+u:Q",
      "+]", "u:Shift pass"}},
    {"VKeyDoubleClickSendsItsOwnKeyBracketed",
     defaults,
     "d:Q u:Q t:50 d:Q u:Q t:200",
     {"d:Q swallow", "set:hold:Q/200", "u:Q swallow", "kill:holdoff", "kill:hold:Q", "kill:cycle:Q",
      "set:dclick:Q/160", "t:50", "d:Q swallow", "+[", "+d:Q", "+u:Q", "+]", "kill:holdoff", "u:Q swallow",
      "kill:holdoff", "t:200", "fire:dclick:Q", "kill:dclick:Q"}},
    {"UnconfiguredKeyBetweenTwoPressesKeepsTheDoubleClick",
     defaults,
     "d:E u:E t:30 d:M u:M t:30 d:E u:E",
     {E_PRESS, E_RELEASE, "t:30", "d:M pass", "u:M pass", "t:30", "d:E swallow", "erase", "char:E",
      "kill:holdoff", "u:E swallow", "kill:holdoff"}},
    {"ConfiguredKeyBetweenTwoPressesReplacesThePendingKey",
     defaults,
     "d:E u:E d:R u:R d:E u:E",
     {E_PRESS, E_RELEASE, "d:R pass", "set:hold:R/200", "u:R pass", "kill:holdoff", "kill:hold:R",
      "kill:cycle:R", E_PRESS, E_RELEASE}},
    {"TheTwoSetsCountAsTwoKeys",
     defaults,
     "d:E u:E d:Shift d:E u:E u:Shift",
     {E_PRESS, E_RELEASE, "d:Shift pass", E_PRESS, E_RELEASE, "u:Shift pass"}},
    {"CapsLockTakesLettersToTheShiftedSet",
     defaults,
     "d:CapsLock u:CapsLock d:E t:200 u:E",
     {"d:CapsLock pass", "u:CapsLock pass", E_PRESS, "t:200", "fire:hold:E", "kill:hold:E", "kill:holdoff",
      "erase", "char:#", "u:E pass", "kill:holdoff"}},
    {"CapsLockLeavesOtherKeysInTheNormalSet",
     digitKey,
     "d:CapsLock u:CapsLock d:5 t:200 u:5",
     {"d:CapsLock pass", "u:CapsLock pass", "d:5 pass", "set:hold:5/200", "t:200", "fire:hold:5",
      "kill:hold:5", "kill:holdoff", "erase", "char:%", "u:5 pass", "kill:holdoff"}},

    // --- Hold
    {"CharHoldErasesAndPostsTheOptionCodeAndSwallowsAutoRepeat",
     defaults,
     "d:E t:100 d:E t:100 d:E u:E",
     {E_PRESS, "t:100", "d:E swallow", "t:100", "fire:hold:E", "kill:hold:E", "kill:holdoff", "erase",
      "char:3", "d:E swallow", "u:E pass", "kill:holdoff"}},
    {"HoldCapitalSendsTheShiftCode",
     holdCapital,
     "d:E t:200 u:E",
     {E_PRESS, "t:200", "fire:hold:E", "kill:hold:E", "kill:holdoff", "erase", "char:E", "u:E pass",
      "kill:holdoff"}},
    {"VKeyHoldPostsTheOptionCodeWithoutErasing",
     defaults,
     "d:Q t:200 u:Q",
     {"d:Q swallow", "set:hold:Q/200", "t:200", "fire:hold:Q", "kill:hold:Q", "kill:holdoff", "char:1",
      "u:Q swallow", "kill:holdoff"}},
    {"VKeyReleasedBeforeTheHoldWithoutDoubleClickCodeIsTapped",
     noDoubleClick,
     "d:Q u:Q",
     {"d:Q swallow", "set:hold:Q/200", "u:Q swallow", "kill:holdoff", "kill:hold:Q", "kill:cycle:Q", "+[",
      "+d:Q", "+u:Q", "+]"}},
    {"HoldActionNonePassesEvenAVKeyKeyAndIgnoresDoubleClicks",
     holdNone,
     "d:Q u:Q t:50 d:Q u:Q",
     {"d:Q pass", "u:Q pass", "t:50", "d:Q pass", "u:Q pass"}},
    {"KeyWithoutTheHoldActionsCodePassesUntouched",
     holdCapital,
     "d:R u:R t:50 d:R u:R",
     {"d:R pass", "u:R pass", "t:50", "d:R pass", "u:R pass"}},
    {"HoldRepeatAfterGivesAutoRepeatTheDefaultDecisionAgain",
     holdRepeating,
     "d:E t:200 d:E t:200 d:E t:200 d:E u:E",
     {E_PRESS, "t:200", "fire:hold:E", "kill:hold:E", "kill:holdoff", "erase", "char:3", "set:holdoff/400",
      "d:E swallow", "t:200", "d:E swallow", "t:200", "fire:holdoff", "kill:holdoff", "d:E pass", "u:E pass",
      "kill:holdoff"}},
    {"HoldRepeatAfterNeverSwallowsAutoRepeatUntilTheRelease",
     defaults,
     "d:E t:200 d:E t:5000 d:E u:E",
     {E_PRESS, "t:200", "fire:hold:E", "kill:hold:E", "kill:holdoff", "erase", "char:3", "d:E swallow",
      "t:5000", "d:E swallow", "u:E pass", "kill:holdoff"}},
    {"DoubleClickRepeatAfterGivesAutoRepeatTheDefaultDecisionAgain",
     doubleClickRepeating,
     "d:E u:E t:50 d:E t:200 d:E t:200 d:E u:E",
     {E_PRESS, E_RELEASE, "t:50", "d:E swallow", "erase", "char:E", "kill:holdoff", "set:holdoff/400",
      "t:200", "d:E swallow", "t:200", "fire:holdoff", "kill:holdoff", "d:E pass", "u:E pass",
      "kill:holdoff"}},

    // --- Cycle
    {"CharCycleRunsOnceWithRepeatAfterNever",
     cycle,
     "d:E t:200 d:E t:200 d:E t:200 d:E u:E",
     {E_PRESS, "t:200", "fire:hold:E", "erase", "char:E", "d:E swallow", "t:200", "fire:hold:E", "erase",
      "char:1", "d:E swallow", "t:200", "fire:hold:E", "kill:hold:E", "d:E swallow", "u:E pass",
      "kill:holdoff"}},
    {"CharCycleStartsOverAfterRepeatAfter",
     cycleRepeating,
     "d:E t:1200 u:E",
     {E_PRESS, "t:1200", "fire:hold:E", "erase", "char:E", "fire:hold:E", "erase", "char:1", "fire:hold:E",
      "kill:hold:E", "set:cycle:E/400", "fire:cycle:E", "kill:cycle:E", "set:hold:E/200", "fire:hold:E",
      "erase", "char:e", E_RELEASE}},
    {"VKeyCycleShowsItsFirstCharacterWithoutAnErase",
     cycle,
     "d:Q t:800 u:Q",
     {"d:Q swallow", "set:hold:Q/200", "t:800", "fire:hold:Q", "char:q", "fire:hold:Q", "erase", "char:Q",
      "fire:hold:Q", "erase", "char:1", "fire:hold:Q", "kill:hold:Q", "u:Q swallow", "kill:holdoff"}},
    {"VKeyCycleErasesAfterItStartsOver",
     cycleRepeating,
     "d:Q t:1400 u:Q",
     {"d:Q swallow", "set:hold:Q/200",  "t:1400",       "fire:hold:Q",  "char:q",         "fire:hold:Q",
      "erase",       "char:Q",          "fire:hold:Q",  "erase",        "char:1",         "fire:hold:Q",
      "kill:hold:Q", "set:cycle:Q/400", "fire:cycle:Q", "kill:cycle:Q", "set:hold:Q/200", "fire:hold:Q",
      "erase",       "char:q",          "u:Q swallow",  "kill:holdoff", "kill:hold:Q",    "kill:cycle:Q"}},
    {"EmptyStringNeverArmsACycle", cycle, "d:R u:R", {"d:R pass", "u:R pass"}},

    // --- Fake keys
    {"FakeKeyWithoutCodesInjectsTheFakeKeysTransitions",
     defaults,
     "d:F u:F",
     {"d:F swallow", "+d:G", "u:F swallow", "+u:G"}},
    {"FakeKeyOfCodeZeroSwallowsBothTransitions", defaults, "d:Z u:Z", {"d:Z swallow", "u:Z swallow"}},
    {"CharKeyWithAFakeKeyAndNoCodesPasses", defaults, "d:C u:C", {"d:C pass", "u:C pass"}},
    {"FakedVKeyWithCodesComesOutAsItsFakeKeyUnbracketed",
     defaults,
     "d:W u:W t:160",
     {"d:W swallow", "set:hold:W/200", "u:W swallow", "kill:holdoff", "kill:hold:W", "kill:cycle:W",
      "set:dclick:W/160", "t:160", "fire:dclick:W", "kill:dclick:W", "+d:V", "+u:V"}},
    {"FakedVKeyTappedWithoutDoubleClickCodeTapsTheFakeKey",
     noDoubleClick,
     "d:W u:W",
     {"d:W swallow", "set:hold:W/200", "u:W swallow", "kill:holdoff", "kill:hold:W", "kill:cycle:W", "+d:V",
      "+u:V"}},
    {"VKeyFakedWithNothingWaitsWithoutATimerAndEmitsNothing",
     defaults,
     "d:Y u:Y t:1000",
     {"d:Y swallow", "set:hold:Y/200", "u:Y swallow", "kill:holdoff", "kill:hold:Y", "kill:cycle:Y",
      "t:1000"}},
    {"InjectedFakeKeyRunsThroughTheEngineLikeATypedKey",
     loopback,
     "d:F u:F",
     {"d:F swallow", "+d:G", "~d:G pass", "set:hold:G/200", "u:F swallow", "+u:G", "~u:G pass",
      "kill:holdoff", "kill:hold:G", "kill:cycle:G"}},
    {"VKeyCodeEqualToTheKeyIsBracketedAndNotProcessedAgain",
     loopback,
     "d:Q u:Q t:50 d:Q u:Q t:200",
     {"d:Q swallow",
      "set:hold:Q/200",
      "u:Q swallow",
      "kill:holdoff",
      "kill:hold:Q",
      "kill:cycle:Q",
      "set:dclick:Q/160",
      "t:50",
      "d:Q swallow",
      "+[",
      "+d:Q",
      "+u:Q",
      "+]",
      "kill:holdoff",
      "~[ swallow",
      "~d:Q pass",
      "~u:Q pass",
      "~] swallow",
      "u:Q swallow",
      "kill:holdoff",
      "t:200",
      "fire:dclick:Q",
      "kill:dclick:Q"}},

    // --- Brackets, Control, other messages, switches
    {"StrayClosingBracketIsSwallowedAndKeepsTheDepthAtZero",
     defaults,
     "~u:0x00 d:E u:E",
     {"~] swallow", E_PRESS, E_RELEASE}},
    {"EventsInsideNestedBracketsPassUntouched",
     defaults,
     "~d:0x00 ~d:0x00 ~u:0x00 ~d:E ~u:E ~u:0x00 d:E u:E",
     {"~[ swallow", "~[ swallow", "~] swallow", "~d:E pass", "~u:E pass", "~] swallow", E_PRESS, E_RELEASE}},
    // Only the engine injects its brackets: a hardware key 0 is a key like any other, and no bracket opens.
    {"HardwareKeyZeroIsNoBracket",
     defaults,
     "d:0x00 d:E u:E u:0x00",
     {"[ pass", E_PRESS, E_RELEASE, "] pass"}},
    {"ControlHeldPassesKeyDownsButKeyUpsStillRun",
     defaults,
     "d:E d:Control d:E u:E u:Control",
     {E_PRESS, "d:Control pass", "d:E pass", E_RELEASE, "u:Control pass"}},
    {"OtherKeyboardMessagesGetTheDefaultDecision",
     defaults,
     "s:Q s:E s:M",
     {"m260:Q swallow", "m260:E pass", "m260:M pass"}},
    {"DisabledPassesEveryKey", disabled, "d:Q u:Q d:F u:F", {"d:Q pass", "u:Q pass", "d:F pass", "u:F pass"}},

    // --- Application exclusion
    {"ExcludedApplicationGetsEveryKeyUntouched",
     notesExcluded,
     "d:E u:E focus:2 d:E u:E focus:3 d:Q u:Q",
     {"d:E pass", "u:E pass", E_PRESS, E_RELEASE, "d:Q pass", "u:Q pass"}},
    {"KeyUpKeepsTheExclusionOfItsKeyDown", notesExcluded, "focus:2 d:E focus:1 u:E", {E_PRESS, E_RELEASE}},

    // --- Capture forwarding
    {"CaptureWindowReplyingZeroLetsTheEngineGoOn",
     defaults,
     "capture:9 d:E u:E",
     {"d:E pass", "capture:h9 d:E", "set:hold:E/200", "u:E pass", "capture:h9 u:E", "kill:holdoff",
      "kill:hold:E", "kill:cycle:E"}},
    {"CaptureWindowReplyingNonzeroSwallowsEveryKey",
     defaults,
     "capture:9 reply:1 d:Q u:Q d:M",
     {"d:Q swallow", "capture:h9 d:Q", "u:Q swallow", "capture:h9 u:Q", "d:M swallow", "capture:h9 d:M"}},
    {"CaptureWindowThatHasGoneIsDropped", defaults, "capture:9 gone:9 d:E u:E", {E_PRESS, E_RELEASE}},
    {"CaptureSeesKeysWhileDisabledButNotBracketedOnes",
     disabled,
     "capture:9 ~d:0x00 ~d:E ~u:0x00 d:E",
     {"~[ swallow", "~d:E pass", "~] swallow", "d:E pass", "capture:h9 d:E"}},

    // --- A replaced key keeps what it owes
    {"HeldBackVKeyReplacedDuringItsDoubleClickWaitComesOutFirst",
     defaults,
     "d:Q u:Q t:50 d:E u:E",
     {"d:Q swallow", "set:hold:Q/200", "u:Q swallow", "kill:holdoff", "kill:hold:Q", "kill:cycle:Q",
      "set:dclick:Q/160", "t:50", "d:E swallow", "kill:dclick:Q", "+[", "+d:Q", "+u:Q", "+]",
      "set:hold:E/200", "+[", "+d:E", "+]", E_RELEASE}},
    {"HeldBackVKeyReplacedWhileStillHeldComesOutFirst",
     defaults,
     "d:Q d:R u:Q u:R",
     {"d:Q swallow", "set:hold:Q/200", "d:R swallow", "kill:hold:Q", "kill:cycle:Q", "+[", "+d:Q", "+u:Q",
      "+]", "set:hold:R/200", "+[", "+d:R", "+]", "u:Q swallow", "u:R pass", "kill:holdoff", "kill:hold:R",
      "kill:cycle:R"}},
    {"ReleasingShiftBeforeTheKeyStillEndsItsPress",
     defaults,
     "d:Shift d:E u:Shift u:E t:1000",
     {"d:Shift pass", E_PRESS, "u:Shift pass", E_RELEASE, "t:1000"}},
    {"ReleaseOfAnUnconfiguredPressIsNotTakenForTheWaitingShiftedKey",
     shiftedOnlyKey,
     "d:Shift d:S u:S u:Shift d:S u:S t:160",
     {"d:Shift pass", "d:S swallow", "set:hold:S/200", "u:S swallow", "kill:holdoff", "kill:hold:S",
      "kill:cycle:S", "set:dclick:S/160", "u:Shift pass", "d:S pass", "u:S pass", "t:160", "fire:dclick:S",
      "kill:dclick:S", "+[", "+d:Shift", "+d:S", "+u:S", "+u:Shift", "+]"}},
};

// Makes one test of each row, so a scenario added to the table runs without further registration.
// The table is defined above in the same source file and is therefore initialised before this line
// uses it.
INSTANTIATE_TEST_SUITE_P(Engine, EngineScenario, ::testing::ValuesIn(kScenarios), scenarioName);

} // namespace
} // namespace tapvane::service::testing
