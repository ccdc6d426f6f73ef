// The `sim` subcommand of the tapvane tool.
#include "device/sim/SimDevice.h"
#include "device/sim/SimOptions.h"
#include "device/sim/SimOutput.h"
#include "device/sim/TemporaryRoot.h"
#include "device/Subcommand.h"

#include <iostream>

namespace tapvane::sim {
namespace {

// Bad options, a device that does not boot and output that cannot be written all end with this
// code.
constexpr int kUsageError = 2;

int fail(const std::string& message) {
    std::cerr << "tapvane sim: " << message << "\n";
    return kUsageError;
}

// Boots the device on `root`, plays the script and prints what the run asks for.
int play(const SimOptions& options, const std::filesystem::path& root) {
    SimSetup setup;
    setup.root = root;
    setup.layoutFile = options.layoutFile;
    setup.settingsFile = options.settingsFile;
    if (options.copyOf) setup.copyOf = *options.copyOf;
    setup.app = options.app;
    setup.startNotes = !options.home;
    setup.trace = options.json;
    std::string error;
    auto sim = SimDevice::boot(setup, error);
    if (!sim) return fail(error);
    sim->play(options.steps);
    const NotesState state = sim->notesState();
    std::string out;
    if (!options.json) {
        out = plainOutput(state);
    } else {
        std::optional<nlohmann::ordered_json> screen;
        if (options.screen) screen = sim->screen();
        out = jsonOutput(state, sim->trace(), screen);
    }
    sim.reset();
    std::cout << out << std::flush;
    return std::cout ? 0 : fail("cannot write the output");
}

int runSim(std::span<const std::string_view> args) {
    std::string error;
    auto options = parseSimOptions(args, error);
    if (!options) return fail(error);
    if (options->help) {
        std::cout << simHelp();
        return 0;
    }
    // A root named by the caller outlives the run, and one that already holds files is booted
    // without a new image.
    if (options->deviceRoot) return play(*options, *options->deviceRoot);

    TemporaryRoot temporary;
    if (temporary.path().empty()) return fail("cannot make a temporary device root");
    return temporary.runGuarded([&] { return play(*options, temporary.path() / "device"); });
}

const cli::SubcommandRegistration kRegistration{
    {"sim", "play a key script into Notes or another program on a headless device and print what it holds",
     &runSim}};

} // namespace
} // namespace tapvane::sim
