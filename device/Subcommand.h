#pragma once

#include <span>
#include <string_view>

namespace tapvane::cli {

// A subcommand of the tapvane tool: its name, one line of help, and its entry point, which gets the
// arguments after the name and answers the exit status (0 ok, 2 usage or file errors).
struct Subcommand {
    std::string_view name;
    std::string_view summary;
    int (*run)(std::span<const std::string_view> args);
};

// Each front end registers itself from its own source file with a static SubcommandRegistration.
struct SubcommandRegistration {
    explicit SubcommandRegistration(Subcommand command);
};

std::span<const Subcommand> subcommands();

} // namespace tapvane::cli
