// The command line of `tapvane sim`.
#pragma once

#include "device/sim/SimScript.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::sim {

struct SimOptions {
    std::optional<std::string> deviceRoot;   // --device DIR; a fresh temporary root without it
    std::optional<std::string> layoutFile;   // --layout FILE.lay
    std::optional<std::string> settingsFile; // --settings FILE.dat
    bool json = false;                       // --json
    bool help = false;                       // --help
    std::vector<Step> steps;                 // the script's steps, then those of the arguments
};

// Reads the arguments after "sim" and the script they name ("-" is standard input). Answers nothing, with
// a one-line message in `error`, for a bad option, a bad token or a script that cannot be read.
std::optional<SimOptions> parseSimOptions(std::span<const std::string_view> args, std::string& error);

// The text of `tapvane sim --help`: the interface, the tokens and the form of the trace.
std::string_view simHelp();

} // namespace tapvane::sim
