// The device's share of the emulator's key latency: a key handed to the emulator's device session until
// the session reports a screen whose focused edit holds the new character, with Notes in front and the
// service running, on the real clock. The page adds the WebSocket and drawing on top of this.
#include "device/emulator/DeviceRoot.h"
#include "device/emulator/DeviceSession.h"
#include "device/image/DeviceImage.h"
#include "device/programs/Programs.h"

#include <benchmark/benchmark.h>
#include <ce/keyboard.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

using tapvane::emulator::DeviceSession;

// The text of the focused edit in a screen, or nothing.
const nlohmann::json* focusedEdit(const nlohmann::json& windows) {
    for (const auto& w : windows) {
        if (w.value("focused", false) && w.value("class", "") == "EDIT") return &w;
        if (w.contains("children"))
            if (const auto* inner = focusedEdit(w["children"])) return inner;
    }
    return nullptr;
}

class ScreenWatch {
public:
    void onScreen(const nlohmann::json& screen) {
        std::lock_guard lock(mutex_);
        title_ = screen.value("title", "");
        const auto* edit = screen.contains("windows") ? focusedEdit(screen["windows"]) : nullptr;
        length_ = edit ? edit->value("state", nlohmann::json::object()).value("text", "").size() : 0;
        changed_.notify_all();
    }
    bool waitFor(const std::function<bool(const std::string& title, std::size_t length)>& done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return done(title_, length_); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string title_;
    std::size_t length_ = 0;
};

void BM_KeyToScreenWithNotes(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("tapvane-emulator-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    tapvane::programs::registerDevicePrograms();
    tapvane::emulator::prepareDeviceRoot(root, false);
    if (auto error = tapvane::image::buildDeviceImage(root, tapvane::programs::isRegistered)) {
        state.SkipWithError(error->c_str());
        return;
    }
    ScreenWatch watch;
    auto boot = tapvane::emulator::bootDevice(root, [&](const std::string& channel, const nlohmann::json& message) {
        if (channel == "screen") watch.onScreen(message["screen"]);
    });
    if (!boot.session) {
        state.SkipWithError(boot.error.c_str());
        return;
    }
    DeviceSession& device = *boot.session;
    watch.waitFor([](const std::string& title, std::size_t) { return title == "Home"; });
    device.keyEvent(VK_RETURN, true);
    device.keyEvent(VK_RETURN, false);
    if (!watch.waitFor([](const std::string& title, std::size_t) { return title == "Notes"; })) {
        state.SkipWithError("Notes did not start from the home screen");
        return;
    }

    // Different letters one after another, so that no press is a double click of the one before.
    static constexpr char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
    std::size_t typed = 0;
    for (auto _ : state) {
        const auto vk = static_cast<std::uint8_t>(kLetters[typed % (sizeof kLetters - 1)]);
        const auto start = std::chrono::steady_clock::now();
        device.keyEvent(vk, true);
        ++typed;
        const bool shown = watch.waitFor([&](const std::string&, std::size_t length) { return length >= typed; });
        const auto elapsed = std::chrono::steady_clock::now() - start;
        device.keyEvent(vk, false);
        if (!shown) {
            state.SkipWithError("a typed character never reached the screen");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    device.shutdown();
    fs::remove_all(root);
}
BENCHMARK(BM_KeyToScreenWithNotes)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
