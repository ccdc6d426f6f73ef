// The `sim` subcommand of the tapvane tool.
#include "device/sim/SimDevice.h"
#include "device/sim/SimOptions.h"
#include "device/sim/SimOutput.h"
#include "device/Subcommand.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace tapvane::sim {
namespace {

constexpr int kUsageError = 2;

// A fresh device root for one run, removed when the run ends.
class TemporaryRoot {
public:
    TemporaryRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-sim-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryRoot() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

int fail(const std::string& message) {
    std::cerr << "tapvane sim: " << message << "\n";
    return kUsageError;
}

int runSim(std::span<const std::string_view> args) {
    std::string error;
    auto options = parseSimOptions(args, error);
    if (!options) return fail(error);
    if (options->help) {
        std::cout << simHelp();
        return 0;
    }

    std::optional<TemporaryRoot> temporary;
    SimSetup setup;
    if (options->deviceRoot) {
        setup.root = *options->deviceRoot;
    } else {
        temporary.emplace();
        if (temporary->path().empty()) return fail("cannot make a temporary device root");
        setup.root = temporary->path() / "device";
    }
    if (options->layoutFile) setup.layoutFile = *options->layoutFile;
    if (options->settingsFile) setup.settingsFile = *options->settingsFile;

    auto sim = SimDevice::boot(setup, error);
    if (!sim) return fail(error);
    sim->play(options->steps);
    const NotesState state = sim->notesState();
    const std::string out = options->json ? jsonOutput(state, sim->trace()) : plainOutput(state);
    sim.reset();
    std::cout << out;
    return 0;
}

const cli::SubcommandRegistration kRegistration{
    {"sim", "play a key script into Notes on a headless device and print what it holds", &runSim}};

} // namespace
} // namespace tapvane::sim
