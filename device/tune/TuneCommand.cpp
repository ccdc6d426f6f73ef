// The `tune` subcommand of the tapvane tool.
#include "device/Subcommand.h"
#include "device/tools/HostFile.h"
#include "device/tune/ServiceInputs.h"
#include "device/tune/Tuner.h"
#include "storage/TextCodec.h"

#include <algorithm>
#include <iostream>

namespace tapvane::tune {
namespace {

// The exit code of each failure that goes through fail: bad arguments, unreadable files and output
// that cannot be written alike.
constexpr int kUsageError = 2;

// The grid, the timeouts and the JSON names are plain text here, so a change to them in the tuner
// does not reach this help by itself.
constexpr std::string_view kHelp =
    R"(usage: tapvane tune --log FILE|- [--text EXPECTED] [--layout FILE.lay] [--settings FILE.dat] [--json]

Replays a key log through the service's engine on the simulated device's virtual time, once for each
point of a grid of double-click and hold timeouts, counts the typist's errors at each point and
recommends the setting with the fewest (on a tie, the one closest to the current setting).

  --log FILE|-        the key log: key-downs, key-ups and waits as `tapvane sim` tokens (d:E u:E t:120 ...),
                      from FILE or from standard input for '-'
  --text EXPECTED     the text the typist meant to type (UTF-8; a capital or option character typed with a
                      double press or a hold is written as it should come out, "Hello" for a double H)
  --layout FILE.lay   the layout the log was typed with; without it the device image's "QWERTY.lay"
  --settings FILE.dat the settings file; its timeouts are the current setting and its actions are kept for
                      every replay; without it the defaults of a new settings file (double click 160 ms,
                      hold 200 ms, Capital on double click, Option on hold)
  --json              print one JSON object instead of the table

The grid: double-click timeouts 80, 100 ... 260 ms by hold timeouts 120, 160 ... 480 ms (10 x 10, each an
item of the Keycaps page's timeout lists); the current setting is judged as well, on the grid or not.
The points are replayed in parallel, one engine each.

Errors counted at each point, press by press:
  false double clicks    the double-click result (a capital, an option character) where two presses of
                         the key were meant as two letters
  missed double clicks   two letters where the double-click result was meant
  unintended holds       the hold result or a cycle step where a tap was meant
  missed holds           a tap where the hold result was meant
What was meant: with --text, the intended text aligned with what each press can give (presses that fit
nowhere, such as a typo and its correction, are not judged). Without it, two presses of a key in a row
within a word are meant as two letters when the word is in the tool's word list, as the capital when the
word with one letter less is (and double click gives capitals); a press of a key that the hold times is
meant to be held when it lasts at least three times the log's median press and at least 250 ms.

Output: a table of the errors at every point, then the current and the recommended setting with their
counts. With --json: {"grid": [{"doubleClickTimeout", "holdTimeout", "errors", "falseDoubleClicks",
"missedDoubleClicks", "unintendedHolds", "missedHolds"}, ...], "current": {...}, "recommended": {...},
"presses", "judgedPresses", "sameKeyIntervals" (ms from a release to the next press of the same key),
"pressDurations" (ms)}.
)";

// Returns the exit code so that runTune can report and leave in one statement.
int fail(const std::string& message) {
    std::cerr << "tapvane tune: " << message << "\n";
    return kUsageError;
}

// An option that was not given stays empty; parseOptions relies on that to notice a repeated one.
struct TuneOptions {
    std::optional<std::string> log;
    std::optional<std::string> text;
    std::optional<std::string> layout;
    std::optional<std::string> settings;
    bool json = false;
    bool help = false;
};

// Scans left to right and stops at the first bad argument, with `error` set. --help does not end
// the scan, so an unknown argument after it is still an error.
std::optional<TuneOptions> parseOptions(std::span<const std::string_view> args, std::string& error) {
    TuneOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        // Picks the field to fill, so that the four options with a value share the checks below.
        std::optional<std::string>* value = arg == "--log"        ? &options.log
                                            : arg == "--text"     ? &options.text
                                            : arg == "--layout"   ? &options.layout
                                            : arg == "--settings" ? &options.settings
                                                                  : nullptr;
        if (value == nullptr) {
            error = "unknown argument '" + std::string(arg) + "' (try 'tapvane tune --help')";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, which is what lets
        // "--log -" through; it also means that "--log --json" names a log file "--json".
        if (i + 1 >= args.size()) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        if (*value) {
            error = std::string(arg) + " is given twice";
            return std::nullopt;
        }
        *value = std::string(args[++i]);
    }
    // Only --help lifts the need for --log, so runTune may dereference options->log once it has
    // dealt with help.
    if (!options.help && !options.log) {
        error = "--log FILE is missing (try 'tapvane tune --help')";
        return std::nullopt;
    }
    return options;
}

// An empty result means either that no path was given, with `error` untouched, or that the read
// failed, with `error` set. Callers tell the two apart by testing the option as well.
std::optional<tools::HostFileCopy> readFile(const std::optional<std::string>& path, std::string& error) {
    if (!path) return std::nullopt;
    std::string fault;
    auto bytes = tools::readHostFile(*path, fault);
    if (!bytes) {
        error = *path + ": cannot read: " + fault;
        return std::nullopt;
    }
    return tools::HostFileCopy{*path, std::move(*bytes)};
}

// Gathers and checks the inputs before any replay starts. Notes and errors go to standard error,
// which leaves standard output to the help or the report and keeps --json output parseable.
int runTune(std::span<const std::string_view> args) {
    std::string error;
    const auto options = parseOptions(args, error);
    if (!options) return fail(error);
    if (options->help) {
        std::cout << kHelp;
        return 0;
    }

    std::string fault;
    const bool fromInput = *options->log == "-";
    const auto logText =
        fromInput ? tools::readStandardInput(fault) : tools::readHostFile(*options->log, fault);
    if (!logText)
        return fail((fromInput ? std::string("standard input") : *options->log) + ": cannot read: " + fault);
    auto log = parseKeyLog(*logText, fromInput ? "standard input" : *options->log, error);
    if (!log) return fail(error);

    std::optional<std::u16string> text;
    if (options->text) {
        // A failed conversion returns at once, so from here on an empty `text` means only that
        // --text was omitted.
        text = ce::storage::toUtf16(*options->text);
        if (!text) return fail("--text is not UTF-8");
    }
    const auto layoutFile = readFile(options->layout, error);
    if (options->layout && !layoutFile) return fail(error);
    const auto settingsFile = readFile(options->settings, error);
    if (options->settings && !settingsFile) return fail(error);
    auto inputs = readServiceInputs(layoutFile, settingsFile, error);
    if (!inputs) return fail(error);
    const ServiceKeyLayout& layout = *inputs->layout;
    // A key counts when its type in a set is nonzero and it has either codes in that set or a fake
    // flag; the flag is held per key, not per set. Finding no such key gives only a note, and the
    // tuning still runs.
    bool anyKey = false;
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk)
            anyKey = anyKey || (layout.keyType[set][vk] != 0 &&
                                (!layout.hasNoCodes(set, vk) || layout.fakeFlag[vk] != 0));
    }
    if (!anyKey) {
        const std::string name = options->layout ? *options->layout : "the layout";
        std::cerr << "tapvane tune: note: " << name
                  << " gives no key a code or a fake as the service reads it, so "
                  << "every key passes (see 'tapvane layout check')\n";
    }
    if (inputs->record.enabled == 0) {
        std::cerr << "tapvane tune: note: the settings have the service deactivated; the replays take it as "
                     "active\n";
        // Changes the record in memory, not the settings file. It has to come before the record is
        // copied into the request.
        inputs->record.enabled = 1;
    }

    // The log and the text are moved out and must not be read afterwards. The layout is passed as
    // a raw pointer that `inputs` still owns, so `inputs` has to stay alive while tune runs.
    TuneRequest request;
    request.log = std::move(*log);
    request.text = std::move(text);
    request.layout = inputs->layout.get();
    request.record = inputs->record;
    request.exceptions = inputs->exceptions;
    const TuneReport report = tune(request);
    if (options->json) {
        std::cout << reportJson(report).dump() << "\n";
    } else {
        std::cout << reportTable(report);
    }
    // Flushing first brings out a write error that buffering would hide, so that a full disk, for
    // example, ends in exit code 2 instead of 0.
    std::cout << std::flush;
    return std::cout ? 0 : fail("cannot write the output");
}

// runTune has internal linkage and is not called in this file; constructing this static object
// hands it over with its name and summary, so the object file must be linked in for the subcommand
// to exist.
const cli::SubcommandRegistration kRegistration{
    {"tune", "replay a key log under a grid of double-click and hold timeouts and recommend the best",
     &runTune}};

} // namespace
} // namespace tapvane::tune
