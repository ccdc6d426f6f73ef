// Engine behaviour that a trace alone does not show: how often the focus application is looked up, what
// becomes of a capture window that has gone, a settings change while a key waits, and codes beyond the
// tables.
#include "tests/service/EngineHarness.h"
#include "tests/service/TraceMatch.h"

#include "shared/TextCase.h"

#include <ce/messages.h>

namespace tapvane::service::testing {
namespace {

TEST(EngineExclusion, LooksUpTheApplicationOnlyWhenFocusWindowOrProcessChanges) {
    EngineHarness harness;
    harness.exceptions.paths = {u"\\Windows\\other.exe"};
    const auto lookups = [&] { return harness.device.count(Op::GetWindowThreadProcessId); };
    const auto pathReads = [&] { return harness.device.count(Op::GetModuleFileNameW); };

    harness.run("d:E u:E d:E u:E");
    EXPECT_EQ(lookups(), 1u);
    EXPECT_EQ(pathReads(), 1u);
    harness.run("focus:3 d:E u:E"); // another window of the same process
    EXPECT_EQ(lookups(), 2u);
    EXPECT_EQ(pathReads(), 1u);
    // A key pressed before the focus moves on is released without a look: key-ups keep the decision of
    // their key-down.
    harness.run("d:E focus:2 u:E");
    EXPECT_EQ(lookups(), 2u);
    harness.run("d:E u:E");
    EXPECT_EQ(lookups(), 3u);
    EXPECT_EQ(pathReads(), 2u);
    EXPECT_EQ(std::u16string(harness.engine.state().processPath.data()), u"\\Windows\\home.exe");

    // A new list makes the next key-down test the same application again.
    harness.engine.forgetFocus();
    harness.run("d:E u:E");
    EXPECT_EQ(lookups(), 4u);
    EXPECT_EQ(pathReads(), 3u);
}

// The configuration program refuses a second entry for an application by the device's case folding, and the
// engine must match the running application's path by the same folding, beyond ASCII too: else a path the
// configuration program takes as listed would not be excluded, or the other way round.
TEST(EngineExclusion, FoldsCaseAsTheConfigurationProgramDoes) {
    const struct {
        const char* name;
        std::u16string_view listed;
        std::u16string_view running;
        bool same;
    } kCases[] = {
        {"Latin-1", u"\\Program Files\\Éditeur\\Éditeur.exe", u"\\PROGRAM FILES\\éDITEUR\\ÉDITEUR.EXE", true},
        {"Latin Extended-A", u"\\Programy\\Łódź.exe", u"\\PROGRAMY\\łÓDŹ.EXE", true},
        {"Cyrillic", u"\\Программы\\Блокнот.exe", u"\\ПРОГРАММЫ\\БЛОКНОТ.EXE", true},
        {"Greek, final sigma", u"\\Προγραμματα\\Σημειωσεις.exe", u"\\ΠΡΟΓΡΑΜΜΑΤΑ\\σημειωσεις.exe", true},
        {"an accent is a letter of its own", u"\\Windows\\résumé.exe", u"\\Windows\\resume.exe", false},
        {"another Cyrillic letter", u"\\Программы\\Блокнот.exe", u"\\Программы\\Блокнoт.exe", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EngineHarness harness;
        harness.exceptions.paths = {std::u16string(c.listed)};
        harness.device.addWindow({7, 70, 0, RECT{}});
        harness.device.addProcess(70, std::u16string(c.running));
        harness.run("focus:7 d:E");
        EXPECT_EQ(harness.engine.state().excluded, c.same) << "the engine";
        EXPECT_EQ(equalsIgnoringCase(c.listed, c.running), c.same) << "the configuration program";
    }
}

TEST(EngineExclusion, EmptyListNeverReadsAPath) {
    EngineHarness harness;
    harness.run("d:E u:E focus:2 d:E u:E");
    EXPECT_EQ(harness.device.count(Op::GetWindowThreadProcessId), 2u);
    EXPECT_EQ(harness.device.count(Op::GetModuleFileNameW), 0u);
}

TEST(EngineCapture, WindowThatHasGoneIsForgottenAndNotAskedAgain) {
    EngineHarness harness;
    harness.run("capture:9 gone:9 d:E");
    EXPECT_EQ(harness.engine.state().captureWindow, nullptr);
    EXPECT_EQ(harness.device.count(Op::IsWindow), 1u);
    harness.run("u:E d:M");
    EXPECT_EQ(harness.device.count(Op::IsWindow), 1u);
    EXPECT_EQ(harness.device.count(Op::SendMessageW), 0u);
}

// The held-back press must come out even when the second press is too late before the double-click timer
// has fired: the timer may wait behind the key on a busy device, or the timeout may have been shortened
// meanwhile (as here). The press comes out once, before the new one is timed.
TEST(EngineDoubleClick, TooLatePressBeforeTheTimerFiresSendsTheHeldBackPressFirst) {
    EngineHarness harness;
    harness.run("d:Q u:Q t:120");
    harness.record.doubleClickTimeout = 100;
    const std::size_t mark = harness.device.log.size();
    harness.run("d:Q u:Q t:100");
    EXPECT_TRUE(traceIs(harness.trace(mark),
                        {"d:Q swallow", "kill:dclick:Q", "+[", "+d:Q", "+u:Q", "+]", "set:hold:Q/200",
                         "u:Q swallow", "kill:holdoff", "kill:hold:Q", "kill:cycle:Q", "set:dclick:Q/100",
                         "t:100", "fire:dclick:Q", "kill:dclick:Q", "+[", "+d:Q", "+u:Q", "+]"}));
    EXPECT_TRUE(harness.quietAfterLongPause());
    EXPECT_EQ(harness.device.count(Op::keybd_event), 8u) << "each press comes out once";
}

TEST(EngineInput, CodesBeyondTheTablesPassWithoutEffect) {
    EngineHarness harness;
    EXPECT_FALSE(harness.key(WM_KEYDOWN, 0x1FF));
    EXPECT_FALSE(harness.key(WM_KEYUP, 0x10045)); // 'E' in its low byte must not be taken for E
    EXPECT_EQ(harness.trace(), (std::vector<std::string>{"d:0x1FF pass", "u:0x10045 pass"}));
}

// A key pressed under one engine state and released under another: the release follows what the press
// did, the pending key's timing ends with it, and nothing is left held or running.
struct Between {
    const char* name;
    void (*setup)(EngineHarness&);
    std::string_view press;
    void (*change)(EngineHarness&);
    std::string_view release;
    std::vector<std::string_view> releaseTrace; // from the release on
    friend void PrintTo(const Between& b, std::ostream* os) { *os << b.name; }
};

void noSetup(EngineHarness&) {}
void cycleRepeating(EngineHarness& h) {
    h.record.holdAction = 3;
    h.record.holdRepeatAfter = 400;
}
void disable(EngineHarness& h) {
    h.record.enabled = 0;
}
void clearLayout(EngineHarness& h) {
    h.layout = ServiceKeyLayout{};
}
void captureSwallowing(EngineHarness& h) {
    h.run("capture:9 reply:1");
}
void excludeHome(EngineHarness& h) {
    h.exceptions.paths.emplace_back(u"\\Windows\\home.exe");
}
// The focus goes to the excluded home screen, whose next key-down finds it excluded.
void focusExcludedHome(EngineHarness& h) {
    h.run("focus:2 d:Z u:Z");
}

const Between kBetween[] = {
    {"CycleEndsWhenReleasedWhileDeactivated", cycleRepeating, "d:E t:250", disable, "u:E",
     {"u:E pass", "kill:holdoff", "kill:hold:E", "kill:cycle:E"}},
    {"CycleEndsWhenReleasedAfterTheLayoutLostTheKey", cycleRepeating, "d:E t:250", clearLayout, "u:E",
     {"u:E pass", "kill:holdoff", "kill:hold:E", "kill:cycle:E"}},
    {"HeldBackKeyComesOutWhenReleasedUnderCapture", noSetup, "d:Q", captureSwallowing, "u:Q t:200",
     {"u:Q swallow", "capture:h9 u:Q", "kill:holdoff", "kill:hold:Q", "kill:cycle:Q", "set:dclick:Q/160", "t:200",
      "fire:dclick:Q", "kill:dclick:Q", "+[", "+d:Q", "+u:Q", "+]"}},
    {"FakeGoesUpAfterTheLayoutLostIt", noSetup, "d:F", clearLayout, "u:F", {"u:F swallow", "+u:G"}},
    {"FakeGoesUpWhenReleasedWhileDeactivated", noSetup, "d:F", disable, "u:F", {"u:F swallow", "+u:G"}},
    {"FakeGoesUpAfterTheFocusMovedToAnExcludedApplication", excludeHome, "d:F", focusExcludedHome, "u:F",
     {"u:F swallow", "+u:G"}},
    {"HeldBackKeyComesOutAfterTheFocusMovedToAnExcludedApplication", excludeHome, "d:Q", focusExcludedHome,
     "u:Q t:200",
     {"u:Q swallow", "kill:holdoff", "kill:hold:Q", "kill:cycle:Q", "set:dclick:Q/160", "t:200", "fire:dclick:Q",
      "kill:dclick:Q", "+[", "+d:Q", "+u:Q", "+]"}},
    {"PassedKeyUnderControlPassesItsReleaseWithoutAFake", noSetup, "d:Control d:F", noSetup, "u:F u:Control",
     {"u:F pass", "u:Control pass"}},
};

class EngineBetween : public ::testing::TestWithParam<Between> {};

TEST_P(EngineBetween, ReleaseFollowsThePress) {
    const Between& b = GetParam();
    EngineHarness harness;
    b.setup(harness);
    harness.run(b.press);
    b.change(harness);
    const std::size_t mark = harness.device.log.size();
    harness.run(b.release);
    EXPECT_TRUE(traceIs(harness.trace(mark), b.releaseTrace));
    EXPECT_TRUE(harness.quietAfterLongPause());
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineBetween, ::testing::ValuesIn(kBetween),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EngineStop, ReleasesEveryKeyItHoldsDown) {
    EngineHarness harness;
    harness.withActionMenu();
    harness.device.keyDown[VK_CAPITAL] = true; // the selection modifier is held
    harness.run("d:F d:Left");
    const std::size_t mark = harness.device.log.size();
    harness.engine.releaseHeldKeys();
    EXPECT_TRUE(traceIs(harness.trace(mark), {"+[", "+u:Shift", "+]", "+u:G"}));
    EXPECT_FALSE(harness.engine.state().shiftInjected);
}

// X is faked as A and A as itself: the press of X puts A down in the application, where the chain comes back
// to A. At the stop A must go up there too, even while a capture window takes every key event it is shown.
TEST(EngineStop, KeyThatAFakePassedAsItselfGoesUpUnderACapture) {
    EngineHarness harness;
    harness.loopback = true;
    for (const unsigned vk : {unsigned{'X'}, unsigned{'A'}}) {
        harness.layout.keyType[0][vk] = static_cast<std::uint8_t>(CodeType::VKey);
        harness.layout.fakeFlag[vk] = 1;
        harness.layout.fakeCode[vk] = 'A';
    }
    harness.run("d:X");
    ASSERT_TRUE(harness.device.keyDown['A']);
    harness.run("capture:9 reply:1");
    const std::size_t mark = harness.device.log.size();
    harness.stop();
    EXPECT_TRUE(
        traceIs(harness.trace(mark), {"+u:A", "+u:A", "~u:A swallow", "capture:h9 u:A", "~u:A pass"}));
    EXPECT_FALSE(harness.device.keyDown['A']) << "A is still down in the application";
}

// The device hands the hook what a call injected next, ahead of what earlier calls and timers injected: an
// event that comes back carries the chain of the call the device delivers it from.
TEST(EmitterProductions, ComeBackInTheOrderTheDeviceDeliversThem) {
    RecordingPlatform platform;
    Emitter emitter(platform);
    const auto chainOf = [](std::initializer_list<unsigned> keys) {
        KeySet chain;
        for (const unsigned vk : keys) chain.set(vk);
        return chain;
    };
    const KeySet a = chainOf({'A'}), am = chainOf({'A', 'M'}), timer = chainOf({'T'});

    // A's press injects M and N; a timer injects N; then M comes back and its call injects N too.
    emitter.beginHookCall();
    emitter.setChain(a);
    emitter.keyDown('M');
    emitter.keyDown('N');
    emitter.clearChain();
    emitter.endHookCall();
    emitter.setChain(timer);
    emitter.keyDown('N');
    emitter.clearChain();
    emitter.beginHookCall();
    EXPECT_EQ(emitter.takeProduction('M', false), a);
    emitter.setChain(am);
    emitter.keyDown('N');
    emitter.clearChain();
    emitter.endHookCall();

    for (const KeySet& expected : {am, a, timer}) {
        emitter.beginHookCall();
        EXPECT_EQ(emitter.takeProduction('N', false), expected);
        emitter.endHookCall();
    }
    EXPECT_EQ(emitter.takeProduction('N', false), std::nullopt);
}

} // namespace
} // namespace tapvane::service::testing
