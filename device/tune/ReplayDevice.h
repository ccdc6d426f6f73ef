// The service's engine replayed on a key log as the simulated device runs it, on its virtual clock, without
// booting a device: the double below keeps the device's input queue, key state, timers and focus target in
// the device's order (what a hook call injects goes through the hook next, ahead of the delivery of the
// event that let it in; a timer falls due before a key-down at the same time), so that the engine makes the
// decisions it makes on the device. The tests hold its trace against `tapvane sim`'s.
#pragma once

#include "device/tune/KeyLog.h"
#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tapvane::tune {

// What a press came out as, taken from the engine's own state as it decided.
struct PressOutcome {
    bool secondClick = false; // its key-down was a second click: the double-click result came out
    bool hold = false;        // the hold was reached while it was held: the hold result or a cycle step
};

struct ReplayOptions {
    bool trace = false;         // keep the sim's trace lines (`tapvane sim --json`)
    std::uint64_t settleMs = 0; // virtual time let pass after the log, for what is still timed
};

struct ReplayResult {
    std::vector<PressOutcome> presses; // one for each press of the log
    // What the edit in front (Notes) holds: characters typed and posted, Backspace and Enter applied.
    std::u16string text;
    std::vector<std::string> trace;
};

ReplayResult replayLog(const KeyLog& log, const ServiceKeyLayout& layout, const SettingsRecord& record,
                       const ServiceExceptionList& exceptions, const ReplayOptions& options = {});

} // namespace tapvane::tune
