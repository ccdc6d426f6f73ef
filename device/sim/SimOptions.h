// The command line of `tapvane sim`.
#pragma once

#include "device/sim/SimScript.h"
#include "device/tools/HostFile.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::sim {

struct SimOptions {
    std::optional<std::string> deviceRoot;           // --device DIR; a fresh temporary root without it
    std::optional<tools::HostFileCopy> layoutFile;   // --layout FILE.lay, read before anything boots
    std::optional<tools::HostFileCopy> settingsFile; // --settings FILE.dat, likewise
    std::optional<std::string> copyOf;               // --from DIR, a saved device root booted as a copy
    std::optional<std::u16string> app;               // --app PATH, the device path of the program to start
    bool home = false;                               // --home: no program started, the home screen in front
    bool json = false;                               // --json
    bool screen = false;                             // --screen (implies --json)
    bool help = false;                               // --help
    std::vector<Step> steps;                         // the script's steps, then those of the arguments
};

// Reads the arguments after "sim", the files they name and the script ("-" is standard input). Answers
// nothing, with a one-line message in `error`, for a bad option or token, or a file that cannot be read.
std::optional<SimOptions> parseSimOptions(std::span<const std::string_view> args, std::string& error);

// The text of `tapvane sim --help`: the interface, the tokens, the trace and the screen.
std::string_view simHelp();

} // namespace tapvane::sim
