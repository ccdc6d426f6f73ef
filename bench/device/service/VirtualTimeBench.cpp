// Virtual time through the whole device with a hold timeout of 0 and a repeat of 1 ms. A held key with the
// option code for its hold leaves nothing running after its first milliseconds, so an hour costs next to
// nothing; a held cycle posts an erase and a character into Notes every millisecond, so its cost is that
// work, reported per virtual millisecond: without a trace, as `tapvane sim` runs for its text, and with
// the trace that `--json` prints.
//
// Release build, 15-core machine, runs interleaved: the held cycle took 46.6-46.9 us a virtual millisecond
// when every turn woke a sleeping host thread and the trace was always built; with the hand-over watched
// for, no trace unless asked for and an edit that keeps its rows, 3.9-6.5 us (6.9-8.9 us traced). A quiet
// hour after a hold stays at about 0.9-1.0 ms.
#include "device/sim/SimDevice.h"
#include "device/tools/FileImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tapvane::sim {
namespace {

struct Device {
    std::filesystem::path base;
    std::unique_ptr<SimDevice> sim;
    ~Device() {
        sim.reset();
        if (!base.empty()) std::filesystem::remove_all(base);
    }
};

// E is a Char key with its codes and the cycle string "eE1"; the hold runs every millisecond.
bool boot(Device& device, KeyAction holdAction, bool trace, benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary device root");
        return false;
    }
    device.base = pattern;
    tools::LayoutImage layout;
    layout.keyType[0]['E'] = static_cast<std::uint8_t>(CodeType::Char);
    layout.entries[0]['E'].shiftCode = KeyCode{static_cast<std::uint16_t>(CodeType::Char), u'E'};
    layout.entries[0]['E'].optionCode = KeyCode{static_cast<std::uint16_t>(CodeType::Char), u'3'};
    layout.entries[0]['E'].string.units = u"eE1";
    tools::SettingsImage settings;
    applyDefaults(settings.record);
    settings.record.holdAction = static_cast<std::uint16_t>(holdAction);
    settings.record.holdTimeout = 0;
    settings.record.holdRepeatAfter = 1;
    settings.exceptions = std::vector<tools::FileText>{};
    const auto bytes = [](const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); };
    SimSetup setup;
    setup.root = device.base / "root";
    setup.trace = trace;
    setup.layoutFile = tools::HostFileCopy{device.base / "Bench.lay", bytes(tools::layoutImageBytes(layout))};
    setup.settingsFile =
        tools::HostFileCopy{device.base / "TapvaneLite.dat", bytes(tools::settingsImageBytes(settings))};
    std::string error;
    device.sim = SimDevice::boot(setup, error);
    if (!device.sim) state.SkipWithError(error.c_str());
    return device.sim != nullptr;
}

void BM_QuietHourAfterAHold(benchmark::State& state) {
    Device device;
    if (!boot(device, KeyAction::Option, true, state)) return;
    for (auto _ : state)
        device.sim->play("d:E t:3600000 u:E d:0x08 u:0x08");
}

void cycleEveryMillisecond(benchmark::State& state, bool trace) {
    Device device;
    if (!boot(device, KeyAction::Cycle, trace, state)) return;
    constexpr int kMilliseconds = 1000;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        device.sim->play("d:E t:1000 u:E d:0x08 u:0x08");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double ms = static_cast<double>(state.iterations()) * kMilliseconds;
    if (ms > 0) state.counters["us_per_virtual_ms"] = std::chrono::duration<double, std::micro>(elapsed).count() / ms;
}

void BM_CycleEveryMillisecond(benchmark::State& state) {
    cycleEveryMillisecond(state, false);
}

void BM_CycleEveryMillisecondTraced(benchmark::State& state) {
    cycleEveryMillisecond(state, true);
}

BENCHMARK(BM_QuietHourAfterAHold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CycleEveryMillisecond)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CycleEveryMillisecondTraced)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tapvane::sim
