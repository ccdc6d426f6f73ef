// "Tune to my typing" on the emulator's device: the keys the device gets while the user types the page's
// practice text, recorded at their times on the device clock, tuned with `tapvane tune`'s library on the
// layout and settings the service reads, and the timeouts the user picks stored as the configuration
// program stores them: the settings file's record first, then CMD_SET_SETTINGS to the service. While
// Tapvane Lite runs, its own Keycaps page stores them (chosen in its two timeout lists, as the user
// chooses them), since it writes the whole record it holds with every change.
//
// Messages on the "tune" channel:
//   {"type": "tune", "state": "recording"}
//   {"type": "tune", "state": "idle"} after a cancel
//   {"type": "tune", "state": "tuning"}
//   {"type": "tune", "state": "tuned", "text": the practice text, "log": the recording as sim tokens,
//    "report": `tapvane tune --json`'s object}
//   {"type": "tune", "state": "stored", "doubleClickTimeout", "holdTimeout",
//    "through": "the settings file" | "Tapvane Lite"}
//   {"type": "tune", "state": "error", "error": what went wrong, in a sentence}
#pragma once

#include "device/emulator/InputMessage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ce::kernel {
class Device;
}

namespace tapvane::emulator {

class TuneSession {
public:
    using Publisher = std::function<void(const nlohmann::json& message)>;
    TuneSession(ce::kernel::Device& device, Publisher publish) : device_(device), publish_(std::move(publish)) {}
    ~TuneSession() { join(); }
    TuneSession(const TuneSession&) = delete;
    TuneSession& operator=(const TuneSession&) = delete;

    // A page's request; tuning and storing run on a worker of their own, one at a time.
    void request(const TuneInput& input);
    // Every key event the device gets, at the device clock's `tick`; kept while recording.
    void keyEvent(std::uint64_t tick, std::uint8_t vk, bool down);
    // Waits for the worker; nothing is started after it.
    void join();

private:
    struct Event {
        std::uint64_t tick;
        std::uint8_t vk;
        bool down;
    };
    void startWork(std::function<void()> work);
    void tune(std::vector<Event> events, std::string text);
    void store(std::uint16_t doubleClickTimeout, std::uint16_t holdTimeout);

    ce::kernel::Device& device_;
    Publisher publish_;
    std::mutex mutex_;
    std::optional<std::vector<Event>> recording_;
    std::thread worker_;
    bool busy_ = false;
    bool ended_ = false;
};

} // namespace tapvane::emulator
