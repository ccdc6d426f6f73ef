// onKeyEvent over a realistic typing stream (with the timers that fall due between events, and holds that
// give option codes, capitals and cycles in turn), beside a baseline that only looks each key up in the
// layout and passes it. Prints the ratio of the two.
#include "shared/SettingsRecord.h"
#include "tests/service/TypingStream.h"

#include <ce/keyboard.h>
#include <ce/messages.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace tapvane::service::testing {
namespace {

constexpr std::size_t kKeystrokes = 20'000;
constexpr const char* kEngineName = "EngineOnKeyEvent";
constexpr const char* kBaselineName = "BaselineLookupAndPass";

struct Bench {
    Bench() : exceptions(typingExceptionList()), engine(layout, record, exceptions, device) {
        defineTypingLayout(layout);
        applyDefaults(record);
        addTypingWindows(device);
        device.recording = false;
        stream = makeTypingStream(kKeystrokes, 7);
    }
    ServiceKeyLayout layout;
    SettingsRecord record;
    ServiceExceptionList exceptions;
    RecordingPlatform device;
    Engine engine;
    std::vector<StreamEvent> stream;
};

Bench& bench() {
    static Bench instance;
    return instance;
}

void engineOnKeyEvent(benchmark::State& state) {
    Bench& b = bench();
    StreamPlayer player(b.engine, b.device);
    std::size_t i = 0;
    for (auto _ : state) {
        b.record.holdAction = typingHoldAction(i);
        benchmark::DoNotOptimize(player.play(b.stream[i]));
        if (++i == b.stream.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void baselineLookupAndPass(benchmark::State& state) {
    Bench& b = bench();
    std::size_t i = 0;
    for (auto _ : state) {
        const StreamEvent& event = b.stream[i];
        const int set = b.device.keyDown[VK_SHIFT] ? 1 : 0;
        const bool defined = b.layout.keyType[set][event.vk & 0xFF] != 0;
        benchmark::DoNotOptimize(defined);
        b.device.keyDown[event.vk & 0xFF] = event.message == WM_KEYDOWN;
        if (++i == b.stream.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(engineOnKeyEvent)->Name(kEngineName)->Unit(benchmark::kNanosecond);
BENCHMARK(baselineLookupAndPass)->Name(kBaselineName)->Unit(benchmark::kNanosecond);

// The console report, followed by the engine's time per event as a multiple of the baseline's.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto engine = nanoseconds_.find(kEngineName);
        const auto baseline = nanoseconds_.find(kBaselineName);
        if (engine == nanoseconds_.end() || baseline == nanoseconds_.end() || baseline->second <= 0) return;
        std::printf("engine %.1f ns/event, baseline %.1f ns/event, ratio %.1f\n", engine->second,
                    baseline->second, engine->second / baseline->second);
    }

private:
    std::map<std::string, double> nanoseconds_;
};

} // namespace
} // namespace tapvane::service::testing

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tapvane::service::testing::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
