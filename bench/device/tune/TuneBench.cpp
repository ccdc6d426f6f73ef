// tapvane tune over a modelled typist's log: the whole 10 x 10 grid over 10,000 keys, one grid point's
// replay, and how a replay grows with the log's length. The baseline, measured in the same run, is reading
// the log's script into presses, which every run of the tool does once.
#include "device/tune/ServiceInputs.h"
#include "device/tune/Tuner.h"
#include "tests/device/tune/TypingModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

namespace tapvane::tune {
namespace {

constexpr std::size_t kKeys = 10'000;

const ServiceInputs& inputs() {
    static const ServiceInputs read = [] {
        std::string error;
        auto r = readServiceInputs(std::nullopt, std::nullopt, error);
        if (!r) std::abort();
        return std::move(*r);
    }();
    return read;
}

struct Typed {
    std::string script;
    std::u16string text;
    KeyLog log;
};

const Typed& typed(std::size_t keys) {
    static std::map<std::size_t, Typed> cache;
    auto& t = cache[keys];
    if (t.script.empty()) {
        t.text = testing::practiceText(keys);
        t.script = testing::typeText(t.text, testing::TypistModel{}).script;
        std::string error;
        t.log = *parseKeyLog(t.script, "typist", error);
    }
    return t;
}

TuneRequest request(const Typed& t, unsigned threads) {
    TuneRequest r;
    r.log = t.log;
    r.text = t.text;
    r.layout = inputs().layout.get();
    r.record = inputs().record;
    r.threads = threads;
    return r;
}

void perGridPoint(benchmark::State& state, std::size_t points) {
    state.counters["s/grid point"] =
        benchmark::Counter(static_cast<double>(points * state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Baseline: the log's script read into presses.
void BM_ReadLog(benchmark::State& state) {
    const Typed& t = typed(kKeys);
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(parseKeyLog(t.script, "typist", error));
}
BENCHMARK(BM_ReadLog)->Unit(benchmark::kMillisecond);

// The whole grid as `tapvane tune` runs it: argument 0 runs the points on every core, 1 on one thread.
void BM_TuneGrid(benchmark::State& state) {
    const TuneRequest r = request(typed(kKeys), static_cast<unsigned>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tune(r));
    perGridPoint(state, kGridSide * kGridSide);
}
BENCHMARK(BM_TuneGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One grid point's replay, by the log's length in keys.
void BM_ReplayOnePoint(benchmark::State& state) {
    const Typed& t = typed(static_cast<std::size_t>(state.range(0)));
    const auto& in = inputs();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            replayLog(t.log, *in.layout, in.record, in.exceptions, ReplayOptions{false, kSettleMs}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReplayOnePoint)
    ->RangeMultiplier(2)
    ->Range(1250, 20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
} // namespace tapvane::tune
