// A hardware key through the whole device — the hook, the engine and the delivery to Notes — against the
// same keys on the same device with the service not running. The second benchmark reports its time per
// key as a ratio to the first ("vs_without_service"). Only the keys are timed: the virtual time each
// round lets pass (for the service's double-click wait) is left out, so the figure is what a key costs,
// and that is mostly the device handing its CPU from thread to thread.
#include "device/sim/SimDevice.h"
#include "device/tools/FileImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tapvane::sim {
namespace {

// One round: the Char key E (configured: it arms a hold timer and waits for a double click), Backspace
// to keep Notes' text short, and enough time for the double-click wait to pass.
const std::vector<Step> kKeys{{StepKind::KeyDown, 'E'},
                              {StepKind::KeyUp, 'E'},
                              {StepKind::KeyDown, 0x08},
                              {StepKind::KeyUp, 0x08}};
const Step kPause{StepKind::Wait, 200};
constexpr int kHardwareKeysPerRound = 4;

double baselineNsPerKey = 0;

std::filesystem::path writeFiles(const std::filesystem::path& base) {
    tools::LayoutImage layout;
    layout.keyType[0]['E'] = static_cast<std::uint8_t>(CodeType::Char);
    layout.entries[0]['E'].shiftCode = KeyCode{static_cast<std::uint16_t>(CodeType::Char), u'E'};
    layout.entries[0]['E'].optionCode = KeyCode{static_cast<std::uint16_t>(CodeType::Char), u'3'};
    tools::SettingsImage settings;
    applyDefaults(settings.record);
    settings.exceptions = std::vector<tools::FileText>{};
    const auto write = [](const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write(base / "Bench.lay", tools::layoutImageBytes(layout));
    write(base / "TapvaneLite.dat", tools::settingsImageBytes(settings));
    return base;
}

double runKeys(benchmark::State& state, bool withService) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary device root");
        return 0;
    }
    const std::filesystem::path base = writeFiles(pattern);
    SimSetup setup;
    setup.root = base / "root";
    std::string fault;
    setup.layoutFile =
        tools::HostFileCopy{base / "Bench.lay", tools::readHostFile(base / "Bench.lay", fault).value_or("")};
    setup.settingsFile = tools::HostFileCopy{
        base / "TapvaneLite.dat", tools::readHostFile(base / "TapvaneLite.dat", fault).value_or("")};
    setup.startService = withService;
    std::string error;
    auto sim = SimDevice::boot(setup, error);
    if (!sim) {
        state.SkipWithError(error.c_str());
        return 0;
    }
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sim->play(kKeys);
        const auto keysTook = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(keysTook).count());
        elapsed += keysTook;
        sim->play(kPause);
    }
    if (sim->notesState().text.size() > 1) state.SkipWithError("Notes' text grew: the round is not balanced");
    sim.reset();
    std::filesystem::remove_all(base);
    state.SetItemsProcessed(state.iterations() * kHardwareKeysPerRound);
    const double keys = static_cast<double>(state.iterations()) * kHardwareKeysPerRound;
    return keys > 0 ? std::chrono::duration<double, std::nano>(elapsed).count() / keys : 0;
}

void BM_KeyWithoutService(benchmark::State& state) {
    baselineNsPerKey = runKeys(state, false);
    state.counters["ns_per_key"] = baselineNsPerKey;
}

void BM_KeyThroughService(benchmark::State& state) {
    const double nsPerKey = runKeys(state, true);
    state.counters["ns_per_key"] = nsPerKey;
    if (baselineNsPerKey > 0) state.counters["vs_without_service"] = nsPerKey / baselineNsPerKey;
}

// The baseline runs first, so that the second can report the ratio within the same run. The time is the
// keys' own (manual): the pause of each round is not counted.
BENCHMARK(BM_KeyWithoutService)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_KeyThroughService)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
} // namespace tapvane::sim
