// `tapvane tune` as a library call: a key log replayed through the engine under a grid of double-click and
// hold timeouts, the typist's errors counted at each point, and the setting with the fewest recommended.
// The emulator's "Tune to my typing" calls it with the device's layout and settings.
#pragma once

#include "device/tune/KeyLog.h"
#include "device/tune/ReplayDevice.h"
#include "device/tune/TypingIntent.h"
#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tapvane::tune {

// The grid: the double-click timeouts 80, 100 ... 260 ms and the hold timeouts 120, 160 ... 480 ms, every
// one of them an item of the Keycaps page's timeout lists (80 to 580 in steps of 20).
inline constexpr std::uint16_t kFirstDoubleClickTimeout = 80;
inline constexpr std::uint16_t kDoubleClickTimeoutStep = 20;
inline constexpr std::uint16_t kFirstHoldTimeout = 120;
inline constexpr std::uint16_t kHoldTimeoutStep = 40;
inline constexpr std::size_t kGridSide = 10;

// Virtual time let pass after the log, so that what is still timed comes out.
inline constexpr std::uint64_t kSettleMs = 10'000;

struct TuneGrid {
    std::vector<std::uint16_t> doubleClickTimeouts;
    std::vector<std::uint16_t> holdTimeouts;
};
TuneGrid defaultGrid();

struct ErrorCounts {
    std::uint32_t falseDoubleClicks = 0;  // a double-click result where two presses were meant
    std::uint32_t missedDoubleClicks = 0; // two presses where the double-click result was meant
    std::uint32_t unintendedHolds = 0;    // a hold result where a tap was meant
    std::uint32_t missedHolds = 0;        // a tap where the hold result was meant
    std::uint32_t total() const {
        return falseDoubleClicks + missedDoubleClicks + unintendedHolds + missedHolds;
    }
    friend bool operator==(const ErrorCounts&, const ErrorCounts&) = default;
};

struct GridPoint {
    std::uint16_t doubleClickTimeout = 0;
    std::uint16_t holdTimeout = 0;
    ErrorCounts errors;
};

struct TuneRequest {
    KeyLog log;
    std::optional<std::u16string> text; // the intended text; none: the word list and the durations decide
    const ServiceKeyLayout* layout = nullptr;
    SettingsRecord record; // the current setting, and the actions the replays keep
    ServiceExceptionList exceptions;
    TuneGrid grid = defaultGrid();
    unsigned threads = 0; // 0: one for each core
};

struct TuneReport {
    std::vector<GridPoint> grid; // double-click timeout major, in the order of the grid
    GridPoint current;
    GridPoint recommended; // the fewest errors; on a tie the closest to the current setting
    std::size_t presses = 0;
    std::size_t judgedPresses = 0; // presses whose intent is known
    LogTiming timing;
};

// The errors of one replay against the intents of its presses.
ErrorCounts countErrors(const std::vector<Intent>& intents, const std::vector<PressOutcome>& outcomes);

TuneReport tune(const TuneRequest& request);

// The report as `tapvane tune --json` prints it.
nlohmann::ordered_json reportJson(const TuneReport& report);
// The report as a table for people.
std::string reportTable(const TuneReport& report);

} // namespace tapvane::tune
