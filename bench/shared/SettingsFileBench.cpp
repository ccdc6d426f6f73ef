// Loading a settings file with 256 applications in the exception list, with the configuration program's
// reader and with the service's, beside the file's bytes read in one call.
#include "bench/shared/FileBytes.h"
#include "shared/ServiceSettingsFile.h"
#include "shared/SettingsFile.h"
#include "tests/shared/ProcessDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <string>

namespace tapvane {
namespace {

constexpr char16_t kPath[] = u"\\TapvaneLite.dat";
constexpr int kApplications = 256;

class NoService final : public CommandSender {
public:
    LRESULT sendCommand(WPARAM, ULONG_PTR, DWORD, const void*) override { return 0; }
};

// Names such as "Application 17" and paths such as "\Program Files\Application 17\application17.exe".
void save() {
    static const bool saved = [] {
        Settings settings;
        settings.path = kPath;
        applyDefaults(settings.record);
        for (int i = 0; i < kApplications; ++i) {
            const std::u16string n(std::u16string(u"Application ") + static_cast<char16_t>(u'0' + i / 100) +
                                   static_cast<char16_t>(u'0' + i / 10 % 10) + static_cast<char16_t>(u'0' + i % 10));
            settings.exceptions.append(vela::String(n.c_str()));
            settings.exceptions.append(vela::String((u"\\Program Files\\" + n + u"\\" + n + u".exe").c_str()));
        }
        NoService service;
        return saveSettings(settings, true, service);
    }();
    if (!saved) std::abort();
}

// The time of the bytes' read, for the readers run after it.
double bytesNs = 0;

void BM_ReadSettingsBytes(benchmark::State& state) {
    test::mountProcessDeviceRoot();
    save();
    bytesNs = bench::readFileBytes(state, kPath);
}
BENCHMARK(BM_ReadSettingsBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadSettingsInConfiguration(benchmark::State& state) {
    test::mountProcessDeviceRoot();
    save();
    NoService service;
    const double ns = bench::timeEach(state, [&] {
        Settings settings;
        settings.path = kPath;
        if (loadSettings(settings, service) != SettingsLoad::Loaded) state.SkipWithError("the settings did not load");
        benchmark::DoNotOptimize(settings.exceptions.count);
    });
    bench::reportAgainstBytes(state, ns, bytesNs);
}
BENCHMARK(BM_LoadSettingsInConfiguration)->Unit(benchmark::kMicrosecond);

void BM_LoadSettingsInService(benchmark::State& state) {
    test::mountProcessDeviceRoot();
    save();
    SettingsRecord record;
    ServiceExceptionList exceptions;
    const double ns = bench::timeEach(state, [&] {
        loadSettingsFile(record, exceptions, kPath);
        if (exceptions.paths.size() != kApplications) state.SkipWithError("the list did not load");
    });
    bench::reportAgainstBytes(state, ns, bytesNs);
}
BENCHMARK(BM_LoadSettingsInService)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tapvane
