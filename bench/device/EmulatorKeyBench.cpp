// The emulator's own share of its key latency, on the real clock with Notes in front and the service
// running:
//   BM_KeyToScreenWithNotes       a key handed to the device session until the session reports a screen
//                                 whose focused edit holds the new character (the device's share);
//   BM_KeyToScreenThroughServer   a key message sent to the emulator's server over a WebSocket until the
//                                 screen message with the new character comes back (server and device);
//   BM_HoldToScreenThroughServer  a held key's option character: from its hold timeout (key-down plus
//                                 the settings' hold time) until the screen message with it comes back.
// The page adds its drawing (bench/device/page-latency.mjs measures it in a browser).
#include "device/emulator/DeviceRoot.h"
#include "device/emulator/DeviceSession.h"
#include "device/emulator/Server.h"
#include "device/image/DeviceImage.h"
#include "device/programs/Programs.h"

#include <benchmark/benchmark.h>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <ce/keyboard.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tapvane::emulator::DeviceSession;
using Clock = std::chrono::steady_clock;

// Different letters one after another, so that no press is a double click of the one before.
constexpr char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr auto kTimeout = std::chrono::seconds(5);

// The focused edit of a screen's windows, or nothing.
const nlohmann::json* focusedEdit(const nlohmann::json& windows) {
    for (const auto& w : windows) {
        if (w.value("focused", false) && w.value("class", "") == "EDIT") return &w;
        if (w.contains("children"))
            if (const auto* inner = focusedEdit(w["children"])) return inner;
    }
    return nullptr;
}
std::string editText(const nlohmann::json& screen) {
    const auto* edit = screen.contains("windows") ? focusedEdit(screen["windows"]) : nullptr;
    return edit ? edit->value("state", nlohmann::json::object()).value("text", "") : "";
}

// Each iteration's time, and the median and the 95th percentile of them as counters, in milliseconds.
class Samples {
public:
    explicit Samples(benchmark::State& state) : state_(state) {}
    ~Samples() {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        const auto at = [&](double p) {
            return times_[std::min(times_.size() - 1, static_cast<std::size_t>(p * static_cast<double>(times_.size())))];
        };
        state_.counters["median_ms"] = at(0.5) * 1e3;
        state_.counters["p95_ms"] = at(0.95) * 1e3;
    }
    void add(Clock::duration elapsed) {
        const double seconds = std::chrono::duration<double>(elapsed).count();
        times_.push_back(seconds);
        state_.SetIterationTime(seconds);
    }

private:
    benchmark::State& state_;
    std::vector<double> times_;
};

// The latest screen a session reported, for a waiting benchmark thread.
class ScreenWatch {
public:
    void onScreen(const nlohmann::json& screen) {
        std::lock_guard lock(mutex_);
        title_ = screen.value("title", "");
        text_ = editText(screen);
        changed_.notify_all();
    }
    bool waitFor(const std::function<bool(const std::string& title, const std::string& text)>& done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return done(title_, text_); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string title_;
    std::string text_;
};

// A fresh device root with the device image, the device booted on it and Notes started from the home
// screen; `publish` also receives every message.
class NotesDevice {
public:
    explicit NotesDevice(DeviceSession::Publisher also = nullptr)
        : root_(std::filesystem::temp_directory_path() / ("tapvane-emulator-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        tapvane::programs::registerDevicePrograms();
        tapvane::emulator::prepareDeviceRoot(root_, false);
        if (auto error = tapvane::image::buildDeviceImage(root_, tapvane::programs::isRegistered)) {
            error_ = *error;
            return;
        }
        // No boot record: the benchmark keeps no key script.
        auto boot = tapvane::emulator::bootDevice(root_, {}, [this, also](const std::string& channel, const nlohmann::json& m) {
            if (channel == "screen") watch.onScreen(m["screen"]);
            if (also) also(channel, m);
        });
        if (!boot.session) {
            error_ = boot.error;
            return;
        }
        session = std::move(boot.session);
        watch.waitFor([](const std::string& title, const std::string&) { return title == "Home"; });
        session->keyEvent(VK_RETURN, true);
        session->keyEvent(VK_RETURN, false);
        if (!watch.waitFor([](const std::string& title, const std::string&) { return title == "Notes"; }))
            error_ = "Notes did not start from the home screen";
    }
    ~NotesDevice() {
        if (session) session->shutdown();
        std::filesystem::remove_all(root_);
    }
    const std::string& error() const { return error_; }

    ScreenWatch watch;
    std::unique_ptr<DeviceSession> session;

private:
    std::filesystem::path root_;
    std::string error_;
};

void BM_KeyToScreenWithNotes(benchmark::State& state) {
    NotesDevice device;
    if (!device.error().empty()) return state.SkipWithError(device.error().c_str());
    Samples samples(state);
    std::size_t typed = 0;
    for (auto _ : state) {
        const auto vk = static_cast<std::uint8_t>(kLetters[typed % (sizeof kLetters - 1)]);
        const auto start = Clock::now();
        device.session->keyEvent(vk, true);
        ++typed;
        const bool shown =
            device.watch.waitFor([&](const std::string&, const std::string& text) { return text.size() >= typed; });
        const auto elapsed = Clock::now() - start;
        device.session->keyEvent(vk, false);
        if (!shown) return state.SkipWithError("a typed character never reached the screen");
        samples.add(elapsed);
    }
}
BENCHMARK(BM_KeyToScreenWithNotes)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The emulator's server in front of the device, on its own io thread, with a page's WebSocket.
class ServedNotes {
public:
    // The server exists before the device, which publishes to it from its first screen on.
    ServedNotes()
        : server_(std::make_shared<tapvane::emulator::Server>(io_, "bench",
                                                               [this](const tapvane::emulator::KeyInput& k) {
                                                                   device_.session->keyEvent(k.vk, k.down);
                                                               })),
          device_([this](const std::string& channel, const nlohmann::json& m) { server_->publish(channel, m.dump()); }) {
        if (!device_.error().empty()) return;
        server_->listen(0);
        thread_ = std::thread([this] { io_.run(); });
        const std::string host = "127.0.0.1:" + std::to_string(server_->port());
        ws_.next_layer().connect({asio::ip::make_address("127.0.0.1"), server_->port()});
        ws_.set_option(websocket::stream_base::decorator([host](websocket::request_type& request) {
            request.set(beast::http::field::origin, "http://" + host);
        }));
        ws_.handshake(host, "/ws?token=bench");
        ws_.text(true);
    }
    ~ServedNotes() {
        beast::error_code ignored;
        ws_.next_layer().close(ignored);
        if (server_) server_->close();
        work_.reset();
        if (thread_.joinable()) {
            asio::post(io_, [this] { io_.stop(); });
            thread_.join();
        }
    }
    const std::string& error() const { return device_.error(); }

    void key(char vk, bool down) {
        ws_.write(asio::buffer(std::string(R"({"type":"key","vk":)") + std::to_string(static_cast<int>(vk)) +
                               R"(,"down":)" + (down ? "true" : "false") + "}"));
    }
    // Reads messages until a screen whose edit text satisfies `done`.
    bool readUntil(const std::function<bool(const std::string&)>& done) {
        beast::flat_buffer buffer;
        for (;;) {
            buffer.clear();
            beast::error_code ec;
            ws_.read(buffer, ec);
            if (ec) return false;
            const auto message = nlohmann::json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
            if (message.value("type", "") == "screen" && done(editText(message["screen"]))) return true;
        }
    }

private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    std::shared_ptr<tapvane::emulator::Server> server_;
    NotesDevice device_;
    std::thread thread_;
    asio::io_context clientIo_;
    websocket::stream<asio::ip::tcp::socket> ws_{clientIo_};
};

void BM_KeyToScreenThroughServer(benchmark::State& state) {
    ServedNotes served;
    if (!served.error().empty()) return state.SkipWithError(served.error().c_str());
    Samples samples(state);
    std::size_t typed = 0;
    for (auto _ : state) {
        const char vk = kLetters[typed % (sizeof kLetters - 1)];
        const auto start = Clock::now();
        served.key(vk, true);
        ++typed;
        const bool shown = served.readUntil([&](const std::string& text) { return text.size() >= typed; });
        const auto elapsed = Clock::now() - start;
        served.key(vk, false);
        if (!shown) return state.SkipWithError("a typed character never reached the screen");
        samples.add(elapsed);
    }
}
BENCHMARK(BM_KeyToScreenThroughServer)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Q held: it types q at once, and at the hold timeout the option character 1 replaces it.
void BM_HoldToScreenThroughServer(benchmark::State& state) {
    constexpr auto kHoldTime = std::chrono::milliseconds(200); // the device image's settings
    ServedNotes served;
    if (!served.error().empty()) return state.SkipWithError(served.error().c_str());
    Samples samples(state);
    std::size_t length = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        served.key('Q', true);
        ++length;
        const bool shown =
            served.readUntil([&](const std::string& text) { return text.size() >= length && text.back() == '1'; });
        const auto elapsed = Clock::now() - start - kHoldTime;
        served.key('Q', false);
        if (!shown) return state.SkipWithError("the hold's character never reached the screen");
        samples.add(elapsed);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
BENCHMARK(BM_HoldToScreenThroughServer)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
