/*
 * Keeps the subcommands in one list sorted by name, which registration objects fill and callers
 * read as a span.
 */
#include "device/Subcommand.h"

#include <algorithm>
#include <vector>

namespace tapvane::cli {
namespace {
std::vector<Subcommand>& registry() {
    // Built on first use, so static registrations in different source files may run in any order.
    static std::vector<Subcommand> commands;
    return commands;
}
} // namespace

SubcommandRegistration::SubcommandRegistration(Subcommand command) {
    auto& r = registry();
    // Equal names are both kept, the later registration after the earlier.
    r.insert(std::upper_bound(r.begin(), r.end(), command,
                              [](const Subcommand& a, const Subcommand& b) { return a.name < b.name; }),
             command);
}

std::span<const Subcommand> subcommands() { return registry(); }

} // namespace tapvane::cli
