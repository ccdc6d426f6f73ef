/*
 * Replays one key log under many pairs of timeouts and picks the pair with the fewest typing
 * errors. The intents of the presses are worked out once from the request and then shared
 * read-only by the replays, so that every point is scored against the same yardstick. Worker
 * threads fill in the grid, and the current setting and the recommendation are read from it once
 * they have been joined. The JSON and the table are made from the finished report alone, without
 * another replay.
 */
#include "device/tune/Tuner.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <thread>

namespace tapvane::tune {
namespace {

// Works on a copy of the request's record in which just the two timeouts are replaced, so
// concurrent calls leave the request as it was. The request's layout must not be null, as it is
// dereferenced here.
GridPoint evaluate(const TuneRequest& request, const std::vector<Intent>& intents,
                   std::uint16_t doubleClickTimeout, std::uint16_t holdTimeout) {
    SettingsRecord record = request.record;
    record.doubleClickTimeout = doubleClickTimeout;
    record.holdTimeout = holdTimeout;
    const ReplayResult replay =
        replayLog(request.log, *request.layout, record, request.exceptions, ReplayOptions{false, kSettleMs});
    return GridPoint{doubleClickTimeout, holdTimeout, countErrors(intents, replay.presses)};
}

// The uint16_t operands are promoted to int before the subtraction, so a negative difference
// survives until std::abs. From 200/400 the point 180/440 is 20 + 40 = 60 away.
unsigned long distance(const GridPoint& a, const GridPoint& b) {
    return static_cast<unsigned long>(std::abs(a.doubleClickTimeout - b.doubleClickTimeout) +
                                      std::abs(a.holdTimeout - b.holdTimeout));
}

nlohmann::ordered_json pointJson(const GridPoint& point) {
    nlohmann::ordered_json out;
    out["doubleClickTimeout"] = point.doubleClickTimeout;
    out["holdTimeout"] = point.holdTimeout;
    out["errors"] = point.errors.total();
    out["falseDoubleClicks"] = point.errors.falseDoubleClicks;
    out["missedDoubleClicks"] = point.errors.missedDoubleClicks;
    out["unintendedHolds"] = point.errors.unintendedHolds;
    out["missedHolds"] = point.errors.missedHolds;
    return out;
}

std::string counted(std::uint32_t n, std::string_view thing) {
    return std::to_string(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

std::string pointLine(const GridPoint& point) {
    const ErrorCounts& e = point.errors;
    return "doubleClickTimeout " + std::to_string(point.doubleClickTimeout) + " ms, holdTimeout " +
           std::to_string(point.holdTimeout) + " ms: " + counted(e.total(), "error") + " (" +
           counted(e.falseDoubleClicks, "false double click") + ", " +
           counted(e.missedDoubleClicks, "missed double click") + ", " +
           counted(e.unintendedHolds, "unintended hold") + ", " + counted(e.missedHolds, "missed hold") + ")";
}

} // namespace

TuneGrid defaultGrid() {
    TuneGrid grid;
    for (std::size_t i = 0; i < kGridSide; ++i) {
        grid.doubleClickTimeouts.push_back(
            static_cast<std::uint16_t>(kFirstDoubleClickTimeout + i * kDoubleClickTimeoutStep));
        grid.holdTimeouts.push_back(static_cast<std::uint16_t>(kFirstHoldTimeout + i * kHoldTimeoutStep));
    }
    return grid;
}

ErrorCounts countErrors(const std::vector<Intent>& intents, const std::vector<PressOutcome>& outcomes) {
    ErrorCounts counts;
    // Intents and outcomes are paired by index, so both must follow the press order of the log. If
    // one list is longer, its tail is not counted.
    const std::size_t n = std::min(intents.size(), outcomes.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Intent intent = intents[i];
        if (intent == Intent::Unknown) continue;
        const PressOutcome& outcome = outcomes[i];
        // The four tests are independent, so one press can add two errors: a press meant as a hold
        // that comes out as a second click and not as a hold is both a false double click and a
        // missed hold.
        if (outcome.secondClick && intent != Intent::SecondClick) ++counts.falseDoubleClicks;
        if (!outcome.secondClick && intent == Intent::SecondClick) ++counts.missedDoubleClicks;
        if (outcome.hold && intent != Intent::Hold) ++counts.unintendedHolds;
        if (!outcome.hold && intent == Intent::Hold) ++counts.missedHolds;
    }
    return counts;
}

TuneReport tune(const TuneRequest& request) {
    const std::vector<Intent> intents =
        request.text ? intentsFromText(request.log, *request.text, *request.layout, request.record)
                     : intentsFromWordList(request.log, *request.layout, request.record);

    TuneReport report;
    report.presses = request.log.presses.size();
    report.judgedPresses = static_cast<std::size_t>(
        std::count_if(intents.begin(), intents.end(), [](Intent i) { return i != Intent::Unknown; }));
    report.timing = logTiming(request.log);

    for (std::uint16_t dc : request.grid.doubleClickTimeouts) {
        for (std::uint16_t hold : request.grid.holdTimeouts)
            report.grid.push_back(GridPoint{dc, hold, {}});
    }
    // The points are independent: each replays on an engine and a device double of its own.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // More threads than points would have nothing to do. An empty grid gives 0 here, and the
    // calling thread then finds no index to work on.
    const unsigned threads = static_cast<unsigned>(
        std::min<std::size_t>(request.threads != 0 ? request.threads : cores, report.grid.size()));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands each index to one thread, so no two threads write the same
        // point and no lock is needed. The grid must not be resized while they run, since that
        // would invalidate the references into it.
        for (std::size_t i = next++; i < report.grid.size(); i = next++) {
            GridPoint& point = report.grid[i];
            point = evaluate(request, intents, point.doubleClickTimeout, point.holdTimeout);
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread is a worker too.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& thread : pool)
        thread.join();

    // When the current setting is one of the grid's points, its replay is already done and the
    // result is reused.
    const auto onGrid = std::find_if(report.grid.begin(), report.grid.end(), [&](const GridPoint& p) {
        return p.doubleClickTimeout == request.record.doubleClickTimeout &&
               p.holdTimeout == request.record.holdTimeout;
    });
    report.current =
        onGrid != report.grid.end()
            ? *onGrid
            : evaluate(request, intents, request.record.doubleClickTimeout, request.record.holdTimeout);

    // The current setting stays a candidate, so that a setting off the grid that does best is kept.
    report.recommended = report.current;
    for (const GridPoint& point : report.grid) {
        const auto errors = point.errors.total(), best = report.recommended.errors.total();
        // On a tie with the current setting nothing changes, as its distance to itself is 0. With
        // the current setting 200/400 at 6 errors and the points 180/400 and 200/360 at 4 each,
        // the first wins with distance 20 against 40. At equal distance the earlier point stays.
        if (errors < best || (errors == best &&
                              distance(point, report.current) < distance(report.recommended, report.current)))
            report.recommended = point;
    }
    return report;
}

nlohmann::ordered_json reportJson(const TuneReport& report) {
    nlohmann::ordered_json out;
    out["grid"] = nlohmann::ordered_json::array();
    for (const GridPoint& point : report.grid)
        out["grid"].push_back(pointJson(point));
    out["current"] = pointJson(report.current);
    out["recommended"] = pointJson(report.recommended);
    out["presses"] = report.presses;
    out["judgedPresses"] = report.judgedPresses;
    out["sameKeyIntervals"] = report.timing.sameKeyIntervals;
    out["pressDurations"] = report.timing.pressDurations;
    return out;
}

std::string reportTable(const TuneReport& report) {
    std::vector<std::uint16_t> rows, columns;
    for (const GridPoint& p : report.grid) {
        if (std::find(rows.begin(), rows.end(), p.doubleClickTimeout) == rows.end())
            rows.push_back(p.doubleClickTimeout);
        if (std::find(columns.begin(), columns.end(), p.holdTimeout) == columns.end())
            columns.push_back(p.holdTimeout);
    }
    std::ostringstream out;
    out << report.presses << " presses, " << report.judgedPresses << " of them judged\n"
        << "errors by double-click timeout (rows) and hold timeout (columns), in ms; [n] is the "
           "recommendation\n"
        << std::setw(6) << "";
    for (auto column : columns)
        out << std::setw(7) << column;
    out << "\n";
    std::size_t at = 0;
    for (auto row : rows) {
        out << std::setw(6) << row;
        // The index runs on through the flat grid from row to row, so the cells match their
        // headings as long as the points are stored row by row, the way tune() builds them from
        // distinct timeouts.
        for (std::size_t c = 0; c < columns.size() && at < report.grid.size(); ++c, ++at) {
            const GridPoint& p = report.grid[at];
            const bool recommended = p.doubleClickTimeout == report.recommended.doubleClickTimeout &&
                                     p.holdTimeout == report.recommended.holdTimeout;
            // The trailing space stands where the bracket would be, which keeps the digits in
            // line. A recommendation off the grid marks no cell and shows only in the last line.
            const std::string cell = recommended ? "[" + std::to_string(p.errors.total()) + "]"
                                                 : std::to_string(p.errors.total()) + " ";
            out << std::setw(7) << cell;
        }
        out << "\n";
    }
    out << "current:     " << pointLine(report.current) << "\n"
        << "recommended: " << pointLine(report.recommended) << "\n";
    return out.str();
}

} // namespace tapvane::tune
