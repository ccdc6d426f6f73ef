// The input path on the virtual clock: a hardware key event goes through a low-level hook on the
// service's thread and reaches the focus window of another program, which takes it from its queue.
#include "kernel/Device.h"

#include <ce/keyboard.h>
#include <ce/threads.h>
#include <ce/windows.h>

#include <benchmark/benchmark.h>

namespace {

using ce::kernel::Device;

std::uint64_t delivered = 0;

LRESULT passHook(int, WPARAM, LPARAM) { return 0; }

LRESULT countingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_KEYUP) ++delivered;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void loop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int serviceEntry(HINSTANCE, LPCWSTR) {
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, passHook, nullptr, 0);
    loop();
    UnhookWindowsHookEx(hook);
    return 0;
}

int appEntry(HINSTANCE, LPCWSTR) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = countingProc;
    wc.lpszClassName = u"BenchApp";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"BenchApp", u"app", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    nullptr, nullptr, nullptr, nullptr);
    loop();
    return 0;
}

void BM_HardwareKeyThroughHookToFocusWindow(benchmark::State& state) {
    ce::kernel::registerProgram(u"\\Windows\\benchsvc.exe", serviceEntry);
    ce::kernel::registerProgram(u"\\Windows\\benchapp.exe", appEntry);
    std::string error;
    auto device = Device::boot({}, &error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    device->launch(u"\\Windows\\benchapp.exe");
    device->launch(u"\\Windows\\benchsvc.exe");
    device->runUntilIdle();
    delivered = 0;
    for (auto _ : state) {
        device->keyDown('A');
        device->keyUp('A');
        device->runUntilIdle();
    }
    if (delivered != 2 * static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a key event did not reach the focus window");
    state.SetItemsProcessed(static_cast<std::int64_t>(delivered));
}
// Real time: the work is spread over the device's threads, not done on the benchmark's own.
BENCHMARK(BM_HardwareKeyThroughHookToFocusWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
