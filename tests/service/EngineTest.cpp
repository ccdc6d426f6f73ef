// Engine behaviour that a trace alone does not show: how often the focus application is looked up, what
// becomes of a capture window that has gone, a settings change while a key waits, and codes beyond the
// tables.
#include "tests/service/EngineHarness.h"
#include "tests/service/TraceMatch.h"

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
    harness.run("focus:2 u:E"); // key-ups never look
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

} // namespace
} // namespace tapvane::service::testing
