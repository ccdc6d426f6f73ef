// The open-file dialog on a folder of 100,000 files against the device's own listing of that folder:
// the time until the dialog's first screen is drawn, and the time of a sort by name, each also as a ratio
// to the bare FindFirstFileW / FindNextFileW listing measured in the same run (counter "xListing").
#include "kernel/Device.h"
#include "pickers/PickerLibrary.h"
#include "pickers/PickerResources.h"

#include <ce/commctrl.h>
#include <ce/dialogs.h>
#include <ce/files.h>
#include <ce/libraries.h>
#include <ce/pointer32.h>
#include <ce/threads.h>
#include <ce/windows.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

using ce::kernel::Device;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 100000;
constexpr char16_t kFolder[] = u"\\Big\\";
constexpr char16_t kLibraryPath[] = u"\\Windows\\vela2003lib.dll";

// One device for the whole run, on a root that holds the big folder and the picker library.
struct Bench {
    std::filesystem::path root;
    std::unique_ptr<Device> device;
    std::unique_ptr<Device::AttachedThread> attached;
    vela::PickFilesProc pickFiles = nullptr;

    Bench() {
        root = std::filesystem::temp_directory_path() / ("tapvane-open-file-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Big");
        std::filesystem::create_directories(root / "Windows");
        std::filesystem::copy_file(PICKER_LIBRARY, root / "Windows" / "vela2003lib.dll");
        for (int i = 0; i < kFiles; ++i) std::ofstream(root / "Big" / ("file" + std::to_string(kFiles - i) + ".txt")) << i;
        ce::kernel::BootOptions options;
        options.root = root;
        device = Device::boot(options);
        attached = std::make_unique<Device::AttachedThread>(device->attach(u"\\Windows\\bench.exe"));
        HMODULE library = LoadLibraryW(kLibraryPath);
        pickFiles = reinterpret_cast<vela::PickFilesProc>(GetProcAddressW(library, MAKEINTRESOURCEW(4)));
    }
    ~Bench() {
        attached.reset();
        device.reset();
        std::filesystem::remove_all(root);
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

double secondsOf(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The bare listing: every entry of the folder through the device's enumeration.
double listOnce() {
    const auto start = Clock::now();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(u"\\Big\\*", &found);
    int n = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do ++n;
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    benchmark::DoNotOptimize(n);
    return secondsOf(Clock::now() - start);
}

struct OpenDialog {
    HWND dialog = nullptr;
    bool done = false;
    vela::StringArray result;
    ce::Ptr32 folder{kFolder};
    vela::FilePickRequest request{vela::kFilePickRequestSize, 0, 0, 0, 0, 0, folder.value()};
};

// Opens the dialog on the folder on a thread of its own; answers when its first screen is drawn, which is
// when the device has nothing left to do but wait for a key.
void open(OpenDialog& d) {
    auto* state = &d;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* s = static_cast<OpenDialog*>(p);
            bench().pickFiles(&s->request, &s->result);
            s->done = true;
            return 0;
        },
        state, 0, nullptr);
    CloseHandle(thread);
    bench().device->runUntilIdle();
    for (const auto& w : bench().device->windowTree())
        if (w["class"] == "Dialog" && w["title"] == "Open File") d.dialog = reinterpret_cast<HWND>(w["handle"].get<std::uintptr_t>());
}

void close(OpenDialog& d) {
    SendMessageW(d.dialog, WM_COMMAND, IDCANCEL, 0);
    bench().device->runUntilIdle();
}

void BM_BareListing(benchmark::State& state) {
    bench();
    for (auto _ : state) state.SetIterationTime(listOnce());
}

void BM_DialogFirstScreen(benchmark::State& state) {
    bench();
    double dialog = 0, listing = 0;
    for (auto _ : state) {
        OpenDialog d;
        const auto start = Clock::now();
        open(d);
        const double took = secondsOf(Clock::now() - start);
        state.SetIterationTime(took);
        dialog += took;
        state.PauseTiming();
        close(d);
        listing += listOnce();
        state.ResumeTiming();
    }
    state.counters["xListing"] = dialog / listing;
}

void BM_DialogSortByName(benchmark::State& state) {
    bench();
    OpenDialog d;
    open(d);
    HWND list = GetDlgItem(d.dialog, vela::IDC_FILE_LIST);
    double sorting = 0, listing = 0;
    for (auto _ : state) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = vela::IDC_FILE_LIST;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = 0; // Name: ascending, then descending on the next click, and so on
        const auto start = Clock::now();
        SendMessageW(d.dialog, WM_NOTIFY, vela::IDC_FILE_LIST, reinterpret_cast<LPARAM>(&click));
        bench().device->runUntilIdle(); // the list repainted
        const double took = secondsOf(Clock::now() - start);
        state.SetIterationTime(took);
        sorting += took;
        state.PauseTiming();
        listing += listOnce();
        state.ResumeTiming();
    }
    state.counters["xListing"] = sorting / listing;
    close(d);
}

BENCHMARK(BM_BareListing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DialogFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DialogSortByName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
