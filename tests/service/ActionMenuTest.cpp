// Action menu behaviour that a single script does not show: the editing chords, the caret cache and the
// release of the injected modifiers when the service stops.
#include "service/actionmenu/MenuCommands.h"
#include "tests/service/EngineHarness.h"
#include "tests/service/TraceMatch.h"

#include <algorithm>

namespace tapvane::service::testing {
namespace {

// Each row gets its own harness, so no modifier or menu state carries over. The script leaves
// Enter down, which ends the trace with the chord.
TEST(ActionMenu, EditingCommandsInjectControlChords) {
    struct Row {
        UINT command;
        const char* down;
        const char* up;
    };
    const Row rows[] = {
        {IDM_COPY, "+d:C", "+u:C"},
        {IDM_PASTE, "+d:V", "+u:V"},
        {IDM_CUT, "+d:X", "+u:X"},
        {IDM_UNDO, "+d:Z", "+u:Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EngineHarness harness;
        harness.withActionMenu();
        harness.device.menuChoice = row.command;
        harness.run("d:CapsLock d:Enter");
        auto lines = harness.trace();
        // Drops everything up to and including the end of the menu, so only the keys injected for
        // the command are compared. The assertion matters: stepping past end() would be invalid if
        // the menu had never opened.
        const auto destroyed = std::find(lines.begin(), lines.end(), "menu:destroy");
        ASSERT_NE(destroyed, lines.end());
        lines.erase(lines.begin(), destroyed + 1);
        EXPECT_TRUE(traceIs(lines, {"+[", "+d:Control", row.down, row.up, "+u:Control", "+]"}));
    }
}

// Caps Lock stays down across the three scripts. Two presses in one window cost one query, and
// each change of focus adds one. Going back to the first window queries again, so just one window
// is remembered.
TEST(ActionMenu, QueriesTheCaretOnlyWhenTheFocusWindowChanges) {
    EngineHarness harness;
    harness.withActionMenu();
    harness.run("d:CapsLock d:Left u:Left d:Left u:Left");
    EXPECT_EQ(harness.device.count(Op::queryCaretPosition), 1u);
    harness.run("focus:2 d:Left u:Left");
    EXPECT_EQ(harness.device.count(Op::queryCaretPosition), 2u);
    EXPECT_EQ(harness.actionMenu->caretWindow(), windowHandle(kHomeWindow));
    // The second window has no caret, and that answer is cached as 0.
    EXPECT_EQ(harness.actionMenu->caretCached(), 0u);
    harness.run("focus:1 d:Left u:Left");
    EXPECT_EQ(harness.device.count(Op::queryCaretPosition), 3u);
    EXPECT_EQ(harness.actionMenu->caretCached(), kCaretPosition);
}

// Word mode with Left still held leaves both Shift and Control injected, so there are two
// modifiers to release.
TEST(ActionMenu, StoppingReleasesTheInjectedModifiersOnce) {
    EngineHarness harness;
    harness.withActionMenu();
    harness.record.cursorMode = 1;
    harness.run("d:CapsLock d:Left");
    // The log length marks where the release starts, which keeps the earlier injections out of the
    // comparison.
    const std::size_t mark = harness.device.log.size();
    EXPECT_TRUE(harness.engine.releaseInjectedModifiers());
    EXPECT_TRUE(traceIs(harness.trace(mark), {"+[", "+u:Shift", "+u:Control", "+]"}));
    EXPECT_FALSE(harness.engine.state().shiftInjected);
    EXPECT_FALSE(harness.engine.state().ctrlInjected);

    const std::size_t again = harness.device.log.size();
    // The first call has cleared both flags, so a repeated stop returns false and injects nothing.
    EXPECT_FALSE(harness.engine.releaseInjectedModifiers());
    EXPECT_TRUE(harness.trace(again).empty());
}

TEST(ActionMenu, PickedModeIsWrittenWithTheRestOfTheRecord) {
    EngineHarness harness;
    harness.withActionMenu();
    // A changed field unrelated to the menu shows that the whole record is saved: 350 must arrive
    // together with the new mode 3.
    harness.record.holdTimeout = 350;
    harness.device.menuChoice = IDM_FAST_MOVING_MODE;
    harness.run("d:CapsLock d:Enter u:Enter");
    ASSERT_EQ(harness.device.savedRecords.size(), 1u);
    EXPECT_EQ(harness.device.savedRecords[0].cursorMode, 3);
    EXPECT_EQ(harness.device.savedRecords[0].holdTimeout, 350);
    EXPECT_EQ(harness.record.cursorMode, 3);
    // Once the choice has been handled, neither the menu nor the engine may still count as
    // tracking, since keys pass unhandled during that time.
    EXPECT_FALSE(harness.actionMenu->menuOpen());
    EXPECT_FALSE(harness.engine.state().menuTracking);
}

} // namespace
} // namespace tapvane::service::testing
