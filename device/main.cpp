/*
 * Finds the subcommand named by the first argument and runs it with the arguments after that name,
 * its result becoming the exit status.
 */
#include "device/Subcommand.h"

#include <iostream>
#include <string_view>
#include <vector>

namespace {

void printUsage(std::ostream& out) {
    out << "usage: tapvane <command> [arguments]\n\ncommands:\n";
    for (const auto& c : tapvane::cli::subcommands()) out << "  " << c.name << "\t" << c.summary << "\n";
    out << "\n'tapvane <command> --help' describes one command.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // A missing command is an error, with usage on standard error and status 2; asking for
        // help is not.
        printUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    for (const auto& c : tapvane::cli::subcommands()) {
        if (c.name == args[0]) return c.run(std::span(args).subspan(1));
    }
    std::cerr << "tapvane: unknown command '" << args[0] << "' (try 'tapvane --help')\n";
    return 2;
}
