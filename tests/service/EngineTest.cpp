// Engine behaviour that a trace alone does not show: how often the focus application is looked up, what
// becomes of a capture window that has gone, and codes beyond the tables.
#include "tests/service/EngineHarness.h"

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

TEST(EngineInput, CodesBeyondTheTablesPassWithoutEffect) {
    EngineHarness harness;
    EXPECT_FALSE(harness.key(WM_KEYDOWN, 0x1FF));
    EXPECT_FALSE(harness.key(WM_KEYUP, 0x10045)); // 'E' in its low byte must not be taken for E
    EXPECT_EQ(harness.trace(), (std::vector<std::string>{"d:0x1FF pass", "u:0x10045 pass"}));
}

} // namespace
} // namespace tapvane::service::testing
