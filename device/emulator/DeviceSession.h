// The running device as the emulator sees it: boots on a device root with the real clock, takes the
// page's keys in order, and reports what the page shows as soon as the device comes to rest after any
// change, whether a key, a timer (a hold, a cycle step) or the clock caused it.
#pragma once

#include "device/emulator/BootRecord.h"
#include "device/emulator/InputMessage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tapvane::emulator {

class DeviceSession {
public:
    // Called on the session's own thread, one message at a time, with the channel and the message:
    //   "screen": {"type": "screen", "screen": ...} (ScreenModel.h) whenever the screen differs from the
    //             last one, and once with "stopped" set when the device ends by itself;
    //   "trace":  {"type": "trace", "next": number of lines so far, "lines": the latest lines in the form
    //             of `tapvane sim --json`'s trace, "keys": the number of key events the device got since
    //             it booted, each a line of the boot record's key script};
    //   "replay": once at boot, what a `tapvane sim` command needs to replay the keys since the boot:
    //             {"type": "replay", "tapvane": this executable, "device": the root as it was at boot,
    //             "keys": the key script (BootRecord.h)}, or {"type": "replay", "error": why there is none};
    //   "device" and "modes" (DeviceFacts.h) when they change;
    //   "pending" (PendingKey.h) when the key the service holds undecided, or its wait, changes;
    //   "font":   {"type": "font", "font": the system font's advance table (SystemFont.h)}, once at boot,
    //             so that the page places every character where the device does.
    using Publisher = std::function<void(const std::string& channel, const nlohmann::json& message)>;

    virtual ~DeviceSession() = default;

    // Queues a hardware key event; events reach the device in the order of these calls.
    virtual void keyEvent(std::uint8_t vk, bool down) = 0;
    // Lets go of a key whose page went away while holding it, taking the press back: a lock key is
    // pressed once more, so that the lost page leaves Caps Lock as it found it.
    virtual void abandonKey(std::uint8_t vk) = 0;
    // "Tune to my typing" (InputMessage.h): recording the keys the device gets, tuning the recording with
    // `tapvane tune`'s library on the device's layout and settings, storing two timeouts. The answers go
    // out on the "tune" channel (TuneSession.h).
    virtual void tune(const TuneInput& request) = 0;
    // Ends every process and releases the device root. Idempotent.
    virtual void shutdown() = 0;
};

// What the page's copied command replays: the boot's record and the executable that replays it.
struct ReplaySource {
    std::optional<BootRecord> record;
    std::string error; // why there is no record
    std::filesystem::path tapvane;
};

// Boots the device on `root` (with the image already in place) and starts reporting. On failure answers
// one line naming the root and the fault.
struct BootResult {
    std::unique_ptr<DeviceSession> session;
    std::string error;
};
BootResult bootDevice(const std::filesystem::path& root, const ReplaySource& replay, DeviceSession::Publisher publish);

} // namespace tapvane::emulator
