// The baseline of the file readers' benchmarks: a file's bytes read in one call, as fast as the device
// hands a file over. Each reader is measured against this in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <ce/files.h>

#include <string>
#include <vector>

namespace tapvane::bench {

inline void readFileBytes(benchmark::State& state, const char16_t* path) {
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD size = GetFileSize(file, nullptr);
        bytes.resize(size);
        DWORD got = 0;
        if (file == INVALID_HANDLE_VALUE || ReadFile(file, bytes.data(), size, &got, nullptr) == FALSE || got != size)
            state.SkipWithError("the file did not read");
        CloseHandle(file);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

} // namespace tapvane::bench
