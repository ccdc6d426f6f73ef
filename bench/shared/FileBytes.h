// The baseline of the file readers' benchmarks: a file's bytes read in one call, as fast as the device
// hands a file over. Each reader is measured against this in the same run and reports its time as a ratio
// to it ("vs_bytes_read").
#pragma once

#include <benchmark/benchmark.h>

#include <ce/files.h>

#include <chrono>
#include <string>
#include <vector>

namespace tapvane::bench {

// Runs the benchmark's loop over `body` and answers the nanoseconds an iteration took.
template <class Body>
double timeEach(benchmark::State& state, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0;
}

// Answers the nanoseconds a read of the whole file took.
inline double readFileBytes(benchmark::State& state, const char16_t* path) {
    std::vector<std::uint8_t> bytes;
    const double ns = timeEach(state, [&] {
        HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD size = GetFileSize(file, nullptr);
        bytes.resize(size);
        DWORD got = 0;
        if (file == INVALID_HANDLE_VALUE || ReadFile(file, bytes.data(), size, &got, nullptr) == FALSE || got != size)
            state.SkipWithError("the file did not read");
        CloseHandle(file);
        benchmark::DoNotOptimize(bytes.data());
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    return ns;
}

inline void reportAgainstBytes(benchmark::State& state, double ns, double bytesNs) {
    if (bytesNs > 0) state.counters["vs_bytes_read"] = ns / bytesNs;
}

} // namespace tapvane::bench
