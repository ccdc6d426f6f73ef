// The emulator's device: the simulated phone on the real clock. A pump thread feeds it the page's keys in
// order; a watcher thread waits for the device to come to rest after anything ran in it and then reports
// what changed, so that a timer's work (a hold's option character, a cycle step) reaches the page as soon
// as a key's does.
#include "device/emulator/DeviceFacts.h"
#include "device/emulator/DeviceSession.h"
#include "device/emulator/LocalTime.h"
#include "device/emulator/PendingKey.h"
#include "device/emulator/TuneSession.h"
#include "device/emulator/ScreenModel.h"
#include "device/image/DeviceBoot.h"
#include "device/sim/SimDevice.h"

#include "kernel/Device.h"
#include "ui/gdi/SystemFont.h"

#include <ce/keyboard.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tapvane::emulator {
namespace {

using nlohmann::json;

// The page shows the latest trace lines; older ones are dropped.
constexpr std::size_t kTraceLinesKept = 300;
// With nothing running, the watcher still looks once a second, for the clock in the title bar.
constexpr auto kLongestRest = std::chrono::milliseconds(1000);
// While the device rests, the watcher looks this often whether the session is being shut down.
constexpr auto kStopCheck = std::chrono::milliseconds(20);

constexpr std::string_view kServiceWindowClass = "_Tapvane_HIDE_WND_";

// The service's window among all windows, hidden ones included; nothing when the service is not running.
const json* serviceWindow(const json& windows) {
    for (const auto& w : windows) {
        if (w.value("class", "") == kServiceWindowClass) return &w;
        if (const auto it = w.find("children"); it != w.end() && it->is_array())
            if (const auto* inner = serviceWindow(*it)) return inner;
    }
    return nullptr;
}

struct KeyEvent {
    std::uint8_t vk;
    bool down;
    bool abandoned = false;
};

class KernelSession final : public DeviceSession {
public:
    KernelSession(std::unique_ptr<ce::kernel::Device> device, const std::filesystem::path& root,
                  const ReplaySource& replay, Publisher publish)
        : device_(std::move(device)), publish_(std::move(publish)),
          tune_(*device_, [this](const json& message) { send("tune", message); }), facts_(root) {
        device_->clearTrace();
        publish_("font", json{{"type", "font"}, {"font", ce::ui::systemFontJson()}});
        if (replay.record) {
            keyScript_.emplace(replay.record->keys);
            publish_("replay", json{{"type", "replay"},
                                    {"tapvane", replay.tapvane.string()},
                                    {"device", replay.record->device.string()},
                                    {"keys", replay.record->keys.string()}});
        } else {
            publish_("replay", json{{"type", "replay"}, {"error", replay.error}});
        }
        watcher_ = std::thread([this] { watchLoop(); });
        pump_ = std::thread([this] { pumpLoop(); });
    }
    ~KernelSession() override { shutdown(); }

    void keyEvent(std::uint8_t vk, bool down) override { queue({vk, down}); }
    void abandonKey(std::uint8_t vk) override { queue({vk, false, true}); }
    void tune(const TuneInput& request) override { tune_.request(request); }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        wake_.notify_all();
        if (pump_.joinable()) pump_.join();
        if (watcher_.joinable()) watcher_.join();
        tune_.join();
        device_->shutdown();
    }

private:
    void queue(KeyEvent key) {
        {
            std::lock_guard lock(mutex_);
            keys_.push_back(key);
        }
        wake_.notify_all();
    }

    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void pumpLoop() {
        try {
            for (;;) {
                std::deque<KeyEvent> keys;
                {
                    std::unique_lock lock(mutex_);
                    wake_.wait(lock, [this] { return stopping_ || !keys_.empty(); });
                    if (stopping_) return;
                    keys.swap(keys_);
                }
                for (const KeyEvent& key : keys) {
                    press(key.vk, key.down);
                    // The press that turned a lock on or off is undone by another one.
                    if (key.abandoned && key.vk == VK_CAPITAL) {
                        press(key.vk, true);
                        press(key.vk, false);
                    }
                }
            }
        } catch (const std::exception& e) {
            stopped(e.what());
        }
    }

    void press(std::uint8_t vk, bool down) {
        {
            // Written before the device takes the key, so that a count the page hears is all in the file.
            std::lock_guard lock(logMutex_);
            if (keyScript_ && !keyScript_->add(device_->now(), vk, down) && !keyScriptFailed_) {
                keyScriptFailed_ = true;
                send("replay", json{{"type", "replay"}, {"error", "the key script cannot be written"}});
            }
        }
        tune_.keyEvent(device_->now(), vk, down);
        if (down) device_->keyDown(vk);
        else device_->keyUp(vk);
    }

    void watchLoop() {
        try {
            std::uint64_t seen = 0;
            report();
            while (!stopping()) {
                const auto restStarted = std::chrono::steady_clock::now();
                while (!device_->waitForActivity(seen, restUntilPendingEnds()) && !stopping() &&
                       std::chrono::steady_clock::now() - restStarted < kLongestRest && !pendingEnded()) {
                }
                if (stopping()) return;
                report();
            }
        } catch (const std::exception& e) {
            stopped(e.what());
        }
    }

    // Everything the page shows, each part sent only when it changed. The screen goes first: it is what
    // the user waits for.
    void report() {
        const json tree = device_->windowTree();
        json screen = screenFromWindowTree(tree, localTimeNow("%H:%M"));
        if (std::string text = screen.dump(); text != lastScreen_) {
            lastScreen_ = std::move(text);
            send("screen", json{{"type", "screen"}, {"screen", std::move(screen)}});
        }
        const json* service = serviceWindow(tree);
        const ServiceNews news = reportTrace(service);
        reportPending(service);
        if (auto device = facts_.refresh(service ? service->value("handle", std::uintptr_t{0}) : 0, news))
            send("device", *device);
        json modes = modesMessage(facts_.modes(service != nullptr, keyboardTargetProgram(tree)));
        if (modes != lastModes_) {
            lastModes_ = modes;
            send("modes", modes);
        }
    }

    // The key the service holds undecided, read with the same tree as the screen.
    void reportPending(const json* service) {
        PendingView view = pendingView(service, device_->now());
        pendingEnds_ = view.endsUnannounced;
        // The clock moves on with every reading; only a change of the key or its wait is news.
        if (view.message["key"] == lastPending_) return;
        lastPending_ = view.message["key"];
        send("pending", view.message);
    }

    // A wait that ends with no event in the device has ended by now: time to look again.
    bool pendingEnded() const { return pendingEnds_ && device_->now() >= *pendingEnds_; }
    std::chrono::milliseconds restUntilPendingEnds() const {
        if (!pendingEnds_) return kStopCheck;
        const std::uint64_t now = device_->now();
        const auto left = std::chrono::milliseconds(*pendingEnds_ > now ? *pendingEnds_ - now : 0);
        return std::min(kStopCheck, left);
    }

    // Sends the new trace lines; answers what they tell the service.
    ServiceNews reportTrace(const json* service) {
        if (service)
            trace_.knowService(service->value("process", 0ULL), service->value("handle", std::uintptr_t{0}));
        std::vector<std::string> lines;
        trace_.follow(device_->takeTrace(), lines);
        const ServiceNews news = serviceNews(lines);
        std::size_t keys = 0;
        {
            std::lock_guard lock(logMutex_);
            keys = keyScript_ ? keyScript_->events() : 0;
            if (lines.empty() && keys == keysReported_) return news;
            keysReported_ = keys;
        }
        for (const auto& line : lines) {
            traceLines_.push_back(line);
            if (traceLines_.size() > kTraceLinesKept) traceLines_.pop_front();
        }
        traceCount_ += lines.size();
        send("trace", json{{"type", "trace"},
                               {"next", traceCount_},
                               {"lines", json(traceLines_)},
                               {"keys", keys}});
        return news;
    }

    // The watcher reports, and the pump too when the device fails under it: one message at a time.
    void send(const std::string& channel, const json& message) {
        std::lock_guard lock(publishMutex_);
        publish_(channel, message);
    }

    void stopped(const std::string& why) {
        // The device cannot go on; the page shows why and keeps the last screen.
        send("screen", json{{"type", "screen"},
                                {"screen", {{"stopped", true}, {"error", why}, {"windows", json::array()}}}});
    }

    std::unique_ptr<ce::kernel::Device> device_;
    Publisher publish_;
    std::mutex publishMutex_;
    TuneSession tune_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<KeyEvent> keys_;
    bool stopping_ = false;

    // The key events the device got since boot, for the sim command the page copies.
    std::mutex logMutex_;
    std::optional<KeyScript> keyScript_;
    bool keyScriptFailed_ = false;
    std::size_t keysReported_ = 0;

    // The watcher's own.
    DeviceFacts facts_;
    std::string lastScreen_;
    json lastModes_;
    json lastPending_;
    std::optional<std::uint64_t> pendingEnds_;
    sim::ServiceTrace trace_{0};
    std::deque<std::string> traceLines_;
    std::size_t traceCount_ = 0;

    std::thread watcher_;
    std::thread pump_;
};

} // namespace

BootResult bootDevice(const std::filesystem::path& root, const ReplaySource& replay,
                      DeviceSession::Publisher publish) {
    registerServiceDescriber();
    ce::kernel::BootOptions options;
    options.root = root;
    options.clock = ce::kernel::ClockKind::Real;
    std::string error;
    auto device = image::powerOn(options, error);
    if (!device) return {nullptr, error};
    return {std::make_unique<KernelSession>(std::move(device), root, replay, std::move(publish)), ""};
}

} // namespace tapvane::emulator
