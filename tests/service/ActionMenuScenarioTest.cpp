// The D-pad under the selection modifier and the action menu, as key scripts against a fresh engine with
// the action menu connected. The modifier is Caps Lock (the layout's shiftKey is 0); window h1 has a caret
// at (30, 50), h2 none. The trace notation is described in EngineHarness.h.
#include "service/actionmenu/MenuCommands.h"
#include "tests/service/Scenario.h"

namespace tapvane::service::testing {
namespace {

// Set-up for a scenario that needs nothing but the connected menu. With no command chosen,
// tracking ends as if the menu had been dismissed.
void menu(EngineHarness& h) {
    h.withActionMenu();
}
// The action menu with one field of the record set.
template <std::uint16_t SettingsRecord::*Field, std::uint16_t Value>
void menuWith(EngineHarness& h) {
    // Field and value are template arguments, so each combination is a plain function that a
    // scenario row can name as its set-up.
    h.withActionMenu();
    with<Field, Value>(h);
}
// Under the modifier, mode 1 turns Left into Control+Shift+Left, which selects by word.
constexpr auto wordMode = menuWith<&SettingsRecord::cursorMode, 1>;
// Mode 3 adds Control without Shift, so Right jumps a word and selects nothing. Up and Down pass
// unchanged in this mode.
constexpr auto fastMoving = menuWith<&SettingsRecord::cursorMode, 3>;
// For mode 2 the menu's radio mark goes to 40018; word mode gets 40020, and the mode the record
// starts with gets 40019.
constexpr auto unusedMode = menuWith<&SettingsRecord::cursorMode, 2>;
// Enter then passes even under the modifier, while the arrows go on selecting.
constexpr auto centreButtonNone = menuWith<&SettingsRecord::centreButton, 0>;
// The arrows then pass untouched, and Enter opens popup 1 at 120,158 in place of the full menu at
// the caret, although h1 has one.
constexpr auto selectionOff = menuWith<&SettingsRecord::dpadSelection, 0>;
// Fixes the command that tracking the menu will report. A command of 0 stands for a menu dismissed
// without a choice.
void choose(EngineHarness& h, UINT command) {
    h.withActionMenu();
    h.device.menuChoice = command;
}
// The selection message to h1 comes first and the Control+A chord follows it, so the expected
// trace holds both in that order.
void selectAll(EngineHarness& h) {
    choose(h, IDM_SELECT_ALL);
}
// Delete needs no Control, so its press and release are injected without the bracket lines that
// surround a chord.
void deleteChosen(EngineHarness& h) {
    choose(h, IDM_DELETE);
}
// The script presses Left after the choice, which proves that the saved mode works at once:
// Control and Shift both go down.
void wordModeChosen(EngineHarness& h) {
    choose(h, IDM_WORD_MODE);
}
// Letter mode is already current here, so the expected trace has no save line.
void letterModeChosen(EngineHarness& h) {
    choose(h, IDM_LETTER_MODE);
}
// The script opens the menu while Left is still held, so the engine's own Control is down. The
// copy therefore injects only C, and Control goes up when Left is released; releasing it with the
// chord would end the selection modifiers too early.
void copyInWordMode(EngineHarness& h) {
    wordMode(h);
    h.device.menuChoice = IDM_COPY;
}
// With the menu window on screen, Enter and Left pass even under the modifier: no menu opens and
// nothing is injected.
void menuOnScreen(EngineHarness& h) {
    h.withActionMenu();
    h.device.menuWindowExists = true;
    h.device.menuWindowVisible = true;
}
// The window exists but is not marked visible, and selection works as usual, so blocking depends
// on visibility and not on existence.
void hiddenMenuWindow(EngineHarness& h) {
    h.withActionMenu();
    h.device.menuWindowExists = true;
}
// Injected keys come back to the engine and show up as lines starting with "~". They must pass
// without being handled as the user's own keys, or each injection would cause another.
void wordModeLooped(EngineHarness& h) {
    wordMode(h);
    h.loopback = true;
}
// A command is chosen although the load fails, so a command carried out by mistake would show in
// the trace, which must stop after "menu:load 102".
void menuMissing(EngineHarness& h) {
    choose(h, IDM_SELECT_ALL);
    h.device.menuLoads = false;
}
// While the menu is tracked, the user types a key and the menu is asked for once more.
void typingDuringTracking(EngineHarness& h) {
    // The choice is 0 so that nothing follows "menu:destroy" and the trace shows only what
    // happened during tracking.
    choose(h, 0);
    // The callback captures nothing and gets the harness back through this pointer, so both must
    // be set before the script runs.
    h.device.trackingContext = &h;
    h.device.duringTracking = [](void* context) {
        auto& harness = *static_cast<EngineHarness*>(context);
        harness.run("d:Q u:Q");
        // This request arrives while the first menu is still open. It has to be refused, so the
        // trace holds a single load and a single track line.
        harness.actionMenu->showActionMenu(windowHandle(kNotesWindow), 1);
    };
}

// Expands to five separate trace lines inside an initializer list. The mode is a string literal
// joined to its neighbours, so "40019" gives "menu:radio 40018-40020 40019 by 0".
#define FULL_MENU(mode)                                                                                      \
    "menu:load 102", "menu:popup 0", "menu:radio 40018-40020 " mode " by 0", "menu:track 0x100 30,50",       \
        "menu:destroy"
// The value 0x80 is posted with the request for the full menu; the scenarios that end in the short
// menu post 0x0.
#define ENTER_AT_CARET "d:Enter swallow", "post:1136 h1 0x80"

// A row holds a name, a set-up, a key script and the whole expected trace. A handled arrow is
// swallowed and injected again after its modifiers, but only as a press, so the user's own release
// passes and ends it. The modifiers then go up in reverse order: Control, Shift down and Shift,
// Control up. An arrow held in letter mode is injected once, and its repeats pass because Shift is
// already down.
const Scenario kScenarios[] = {
    // --- Cursor modes
    {"WordModeLeftTwice",
     wordMode,
     "d:CapsLock d:Left u:Left d:Left u:Left u:CapsLock",
     {"d:CapsLock pass",
      "d:Left swallow",
      "+[",
      "+d:Control",
      "+d:Shift",
      "+d:Left",
      "+]",
      "u:Left pass",
      "+[",
      "+u:Shift",
      "+u:Control",
      "+]",
      "d:Left swallow",
      "+[",
      "+d:Control",
      "+d:Shift",
      "+d:Left",
      "+]",
      "u:Left pass",
      "+[",
      "+u:Shift",
      "+u:Control",
      "+]",
      "u:CapsLock pass"}},
    {"LetterModeHeldLeftLetsAutoRepeatThroughUnderTheModifier",
     menu,
     "d:CapsLock d:Left d:Left d:Left u:Left u:CapsLock",
     {"d:CapsLock pass", "d:Left swallow", "+[", "+d:Shift", "+d:Left", "+]", "d:Left pass", "d:Left pass",
      "u:Left pass", "+[", "+u:Shift", "+]", "u:CapsLock pass"}},
    {"LetterModeSelectsVertically",
     menu,
     "d:CapsLock d:Down u:Down u:CapsLock",
     {"d:CapsLock pass", "d:Down swallow", "+[", "+d:Shift", "+d:Down", "+]", "u:Down pass", "+[", "+u:Shift",
      "+]", "u:CapsLock pass"}},
    {"FastMovingJumpsByWordAndLeavesVerticalArrowsAlone",
     fastMoving,
     "d:CapsLock d:Right u:Right d:Up u:Up u:CapsLock",
     {"d:CapsLock pass", "d:Right swallow", "+[", "+d:Control", "+d:Right", "+]", "u:Right pass", "+[",
      "+u:Control", "+]", "d:Up pass", "u:Up pass", "u:CapsLock pass"}},
    {"ModifierLetGoBeforeTheArrowStillReleasesTheInjectedShift",
     menu,
     "d:CapsLock d:Left u:CapsLock u:Left",
     {"d:CapsLock pass", "d:Left swallow", "+[", "+d:Shift", "+d:Left", "+]", "u:CapsLock pass", "u:Left pass",
      "+[", "+u:Shift", "+]"}},
    {"WithoutTheModifierTheDpadPasses",
     menu,
     "d:Enter u:Enter d:Left u:Left",
     {"d:Enter pass", "u:Enter pass", "d:Left pass", "u:Left pass"}},
    {"UsersControlIsIgnoredWhileTheEngineHoldsItsOwn",
     wordModeLooped,
     "d:CapsLock d:Left d:E u:E u:Left u:CapsLock",
     {"d:CapsLock pass", "d:Left swallow",  "+[",           "+d:Control",
      "+d:Shift",        "+d:Left",         "+]",           "~[ swallow",
      "~d:Control pass", "~d:Shift pass",   "~d:Left pass", "~] swallow",
      "d:E pass",        "set:hold:E/200",  "u:E pass",     "kill:holdoff",
      "kill:hold:E",     "kill:cycle:E",    "u:Left pass",  "+[",
      "+u:Shift",        "+u:Control",      "+]",           "~[ swallow",
      "~u:Shift pass",   "~u:Control pass", "~] swallow",   "u:CapsLock pass"}},

    // --- The menu
    {"EnterOpensTheFullMenuAtTheCaretAndSelectAllSelectsFirst",
     selectAll,
     "d:CapsLock d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", ENTER_AT_CARET, FULL_MENU("40019"), "setsel:h1 0,-1", "+[", "+d:Control", "+d:A",
      "+u:A", "+u:Control", "+]", "u:Enter swallow", "u:CapsLock pass"}},
    {"DeleteIsInjectedWithoutABracket",
     deleteChosen,
     "d:CapsLock d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", ENTER_AT_CARET, FULL_MENU("40019"), "+d:Delete", "+u:Delete", "u:Enter swallow",
      "u:CapsLock pass"}},
    {"DismissedMenuDoesNothing",
     menu,
     "d:CapsLock d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", ENTER_AT_CARET, FULL_MENU("40019"), "u:Enter swallow", "u:CapsLock pass"}},
    {"UnusedCursorModeIsMarkedAsFastMoving",
     unusedMode,
     "d:CapsLock d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", ENTER_AT_CARET, FULL_MENU("40018"), "u:Enter swallow", "u:CapsLock pass"}},
    {"PickedModeIsSavedAndTakesEffect",
     wordModeChosen,
     "d:CapsLock d:Enter u:Enter d:Left u:Left u:CapsLock",
     {"d:CapsLock pass", ENTER_AT_CARET, FULL_MENU("40019"), "save:cursorMode=1", "u:Enter swallow",
      "d:Left swallow", "+[", "+d:Control", "+d:Shift", "+d:Left", "+]", "u:Left pass", "+[", "+u:Shift",
      "+u:Control", "+]", "u:CapsLock pass"}},
    {"CurrentModeIsNotSavedAgain",
     letterModeChosen,
     "d:CapsLock d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", ENTER_AT_CARET, FULL_MENU("40019"), "u:Enter swallow", "u:CapsLock pass"}},
    {"ChordLeavesTheEnginesOwnControlAlone",
     copyInWordMode,
     "d:CapsLock d:Left d:Enter u:Enter u:Left u:CapsLock",
     {"d:CapsLock pass",
      "d:Left swallow",
      "+[",
      "+d:Control",
      "+d:Shift",
      "+d:Left",
      "+]",
      ENTER_AT_CARET,
      FULL_MENU("40020"),
      "+[",
      "+d:C",
      "+u:C",
      "+]",
      "u:Enter swallow",
      "u:Left pass",
      "+[",
      "+u:Shift",
      "+u:Control",
      "+]",
      "u:CapsLock pass"}},
    {"KeysPassWhileTheMenuIsTrackedAndASecondRequestIsIgnored",
     typingDuringTracking,
     "d:CapsLock d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", ENTER_AT_CARET, "menu:load 102", "menu:popup 0", "menu:radio 40018-40020 40019 by 0",
      "menu:track 0x100 30,50", "d:Q pass", "u:Q pass", "menu:destroy", "u:Enter swallow",
      "u:CapsLock pass"}},
    {"MenuThatCannotBeLoadedDoesNothing",
     menuMissing,
     "d:CapsLock d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", ENTER_AT_CARET, "menu:load 102", "u:Enter swallow", "u:CapsLock pass"}},
    {"WindowWithoutACaretGetsTheShortMenuAtItsCentre",
     menu,
     "focus:2 d:CapsLock d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", "d:Enter swallow", "post:1136 h2 0x0", "menu:load 102", "menu:popup 1",
      "menu:track 0x114 120,160", "menu:destroy", "u:Enter swallow", "u:CapsLock pass"}},

    // --- Switches and blocking
    {"VisibleMenuWindowBlocksTheMenuAndTheInjections",
     menuOnScreen,
     "d:CapsLock d:Enter u:Enter d:Left u:Left u:CapsLock",
     {"d:CapsLock pass", "d:Enter pass", "u:Enter pass", "d:Left pass", "u:Left pass", "u:CapsLock pass"}},
    {"HiddenMenuWindowBlocksNothing",
     hiddenMenuWindow,
     "d:CapsLock d:Left u:Left u:CapsLock",
     {"d:CapsLock pass", "d:Left swallow", "+[", "+d:Shift", "+d:Left", "+]", "u:Left pass", "+[", "+u:Shift",
      "+]", "u:CapsLock pass"}},
    {"CentreButtonNoneLeavesEnterAloneButArrowsSelect",
     centreButtonNone,
     "d:CapsLock d:Enter u:Enter d:Left u:Left u:CapsLock",
     {"d:CapsLock pass", "d:Enter pass", "u:Enter pass", "d:Left swallow", "+[", "+d:Shift", "+d:Left", "+]",
      "u:Left pass", "+[", "+u:Shift", "+]", "u:CapsLock pass"}},
    {"SelectionOffLeavesArrowsAloneAndOpensTheShortMenu",
     selectionOff,
     "d:CapsLock d:Left u:Left d:Enter u:Enter u:CapsLock",
     {"d:CapsLock pass", "d:Left pass", "u:Left pass", "d:Enter swallow", "post:1136 h1 0x0", "menu:load 102",
      "menu:popup 1", "menu:track 0x114 120,158", "menu:destroy", "u:Enter swallow", "u:CapsLock pass"}},
};

// Makes one test of each row. GoogleTest needs the suffixes from scenarioName to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ActionMenu, EngineScenario, ::testing::ValuesIn(kScenarios), scenarioName);

} // namespace
} // namespace tapvane::service::testing
