// The device's CPU handed from one thread to another and back: the benchmark's own host thread, attached to
// the device, sends a message to a window of another program, whose thread answers it. Each round trip is
// two hand-overs and next to no work, so the time a round trip takes is what a hand-over costs, twice.
// Compare it idle and with other processes sharing the cores (bench/platform/loaded.sh).
#include "kernel/Device.h"

#include <ce/windows.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using ce::kernel::Device;

constexpr UINT kPing = WM_USER + 1;
constexpr const char16_t* kEchoClass = u"HandOverEcho";

LRESULT echoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPing) return static_cast<LRESULT>(wParam + 1);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int echoEntry(HINSTANCE, LPCWSTR) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = echoProc;
    wc.lpszClassName = kEchoClass;
    RegisterClassW(&wc);
    CreateWindowExW(0, kEchoClass, u"echo", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

void BM_SendMessageAcrossThreads(benchmark::State& state) {
    ce::kernel::registerProgram(u"\\Windows\\echo.exe", echoEntry);
    std::string error;
    auto device = Device::boot({}, &error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    device->launch(u"\\Windows\\echo.exe");
    device->runUntilIdle();
    {
        auto attached = device->attach(u"\\Windows\\pinger.exe");
        HWND echo = FindWindowW(kEchoClass, nullptr);
        if (echo == nullptr) {
            state.SkipWithError("the echo program made no window");
            return;
        }
        WPARAM sent = 0;
        bool answered = true;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            answered = answered && SendMessageW(echo, kPing, sent, 0) == static_cast<LRESULT>(sent + 1);
            ++sent;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!answered) state.SkipWithError("the echo program answered a ping wrongly");
        state.SetItemsProcessed(state.iterations());
        const double handOvers = 2.0 * static_cast<double>(state.iterations());
        if (handOvers > 0)
            state.counters["ns_per_handover"] = std::chrono::duration<double, std::nano>(elapsed).count() / handOvers;
    }
}
// Real time: the round trip is spread over two host threads, not done on the benchmark's own.
BENCHMARK(BM_SendMessageAcrossThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
