// The emulator's device: the simulated phone on the real clock, driven from one pump thread that feeds
// it the page's keys in order and reports the screen whenever it changes.
#include "device/emulator/DeviceSession.h"
#include "device/emulator/ScreenModel.h"
#include "device/image/DeviceImage.h"

#include "kernel/Device.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

namespace tapvane::emulator {
namespace {

// Timers change the screen too (a held key's option character, a cycle step), so the pump also looks
// at the screen this often when no key arrives; a screen is sent only when it differs from the last.
constexpr auto kScreenCheckInterval = std::chrono::milliseconds(15);

std::string wallClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[6];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

struct KeyEvent {
    std::uint8_t vk;
    bool down;
};

class KernelSession final : public DeviceSession {
public:
    KernelSession(std::unique_ptr<ce::kernel::Device> device, ScreenListener onScreen)
        : device_(std::move(device)), onScreen_(std::move(onScreen)) {
        pump_ = std::thread([this] { pumpLoop(); });
    }
    ~KernelSession() override { shutdown(); }

    void keyEvent(std::uint8_t vk, bool down) override {
        {
            std::lock_guard lock(mutex_);
            keys_.push_back({vk, down});
        }
        wake_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        wake_.notify_one();
        if (pump_.joinable()) pump_.join();
        device_->shutdown();
    }

private:
    void pumpLoop() {
        try {
            publishIfChanged();
            for (;;) {
                std::deque<KeyEvent> keys;
                {
                    std::unique_lock lock(mutex_);
                    wake_.wait_for(lock, kScreenCheckInterval, [this] { return stopping_ || !keys_.empty(); });
                    if (stopping_) return;
                    keys.swap(keys_);
                }
                for (const KeyEvent& key : keys) {
                    if (key.down) device_->keyDown(key.vk);
                    else device_->keyUp(key.vk);
                }
                if (!keys.empty()) device_->runUntilIdle();
                publishIfChanged();
            }
        } catch (const std::exception& e) {
            // The device cannot go on; the page shows why and keeps the last screen.
            onScreen_(nlohmann::json{{"stopped", true}, {"error", e.what()}, {"windows", nlohmann::json::array()}});
        }
    }

    void publishIfChanged() {
        nlohmann::json screen = screenFromWindowTree(device_->windowTree(), wallClock());
        std::string text = screen.dump();
        if (text == lastScreen_) return;
        lastScreen_ = std::move(text);
        onScreen_(screen);
    }

    std::unique_ptr<ce::kernel::Device> device_;
    ScreenListener onScreen_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<KeyEvent> keys_;
    bool stopping_ = false;
    std::string lastScreen_;
    std::thread pump_;
};

} // namespace

BootResult bootDevice(const std::filesystem::path& root, DeviceSession::ScreenListener onScreen) {
    ce::kernel::BootOptions options;
    options.root = root;
    options.clock = ce::kernel::ClockKind::Real;
    std::string error;
    auto device = ce::kernel::Device::boot(options, &error);
    if (!device) return {nullptr, error};
    // The home screen comes up last, in front of whatever the StartUp folder started.
    DWORD launchError = 0;
    if (device->launch(std::u16string(image::kHomePath), u"", &launchError) == 0)
        return {nullptr, "the home screen did not start (error " + std::to_string(launchError) + ")"};
    device->runUntilIdle();
    return {std::make_unique<KernelSession>(std::move(device), std::move(onScreen)), ""};
}

} // namespace tapvane::emulator
