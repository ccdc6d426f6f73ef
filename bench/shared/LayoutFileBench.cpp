// Saving and loading a full layout (all 512 key entries defined, 255-character comments and strings) with
// the configuration program's writer and reader and with the service's reader, beside the file's bytes
// read in one call.
#include "bench/shared/FileBytes.h"
#include "shared/LayoutFile.h"
#include "shared/ServiceLayoutFile.h"
#include "tests/shared/ProcessDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace tapvane {
namespace {

constexpr char16_t kPath[] = u"\\full.lay";
// The fixed part, then per entry two codes and two texts of 255 characters.
constexpr std::int64_t kFileBytes = 1050 + 512 * (8 + 2 * (5 + 2 * 255));

// Built on the first call and kept for the rest of the process, so later saves time the writing
// and not the filling.
const KeyLayout& fullLayout() {
    static const auto model = [] {
        auto m = std::make_unique<KeyLayout>();
        for (int set = 0; set < kKeySets; ++set) {
            for (int vk = 0; vk < kVirtualKeys; ++vk) {
                m->keyType[set][vk] = 2;
                m->shiftCode[set][vk] = {2, static_cast<std::uint16_t>(u'A' + vk % 26)};
                m->optionCode[set][vk] = {2, static_cast<std::uint16_t>(u'0' + vk % 10)};
                m->comment[set][vk] = std::u16string(255, static_cast<char16_t>(u'a' + vk % 26));
                // Cycles through U+00E0 to U+00FF, outside ASCII; vk 33 gives 255 times U+00E1.
                m->string[set][vk] = std::u16string(255, static_cast<char16_t>(0x00E0 + vk % 32));
            }
        }
        return m;
    }();
    return *model;
}

void save() {
    OutFileStream file(kPath);
    // Declared after the file it points to, so it is destroyed first.
    StreamWriter stream(&file);
    writeLayout(fullLayout(), stream);
    stream.close(true);
}

void BM_SaveLayout(benchmark::State& state) {
    test::mountProcessDeviceRoot();
    for (auto _ : state)
        save();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_SaveLayout)->Unit(benchmark::kMillisecond);

// The time of the bytes' read, for the readers run after it.
double bytesNs = 0;

void BM_ReadLayoutBytes(benchmark::State& state) {
    test::mountProcessDeviceRoot();
    save();
    bytesNs = bench::readFileBytes(state, kPath);
}
BENCHMARK(BM_ReadLayoutBytes)->Unit(benchmark::kMillisecond);

void BM_ReadLayoutInConfiguration(benchmark::State& state) {
    test::mountProcessDeviceRoot();
    save();
    auto model = std::make_unique<KeyLayout>();
    const double ns = bench::timeEach(state, [&] {
        InFileStream file(kPath);
        StreamReader stream(&file);
        readLayout(*model, stream);
        benchmark::DoNotOptimize(model->string[1][255].size());
    });
    bench::reportAgainstBytes(state, ns, bytesNs);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_ReadLayoutInConfiguration)->Unit(benchmark::kMillisecond);

void BM_LoadLayoutInService(benchmark::State& state) {
    test::mountProcessDeviceRoot();
    save();
    auto layout = std::make_unique<ServiceKeyLayout>();
    const double ns = bench::timeEach(state, [&] {
        if (!loadLayoutFile(*layout, kPath)) state.SkipWithError("the layout did not load");
        benchmark::DoNotOptimize(layout->stringLength[1][255]);
    });
    bench::reportAgainstBytes(state, ns, bytesNs);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_LoadLayoutInService)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tapvane
