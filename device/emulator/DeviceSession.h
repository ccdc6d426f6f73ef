// The running device as the emulator sees it: boots on a device root with the real clock, takes the
// page's keys in order, and reports every change of the screen.
#pragma once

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
    // Called on the session's own thread with the whole screen whenever it differs from the last one,
    // and once with `stopped` set when the device ends by itself.
    using ScreenListener = std::function<void(const nlohmann::json& screen)>;

    virtual ~DeviceSession() = default;

    // Queues a hardware key event; events reach the device in the order of these calls.
    virtual void keyEvent(std::uint8_t vk, bool down) = 0;
    // Ends every process and releases the device root. Idempotent.
    virtual void shutdown() = 0;
};

// Boots the device on `root` (with the image already in place) and starts reporting screens. On failure
// answers one line naming the root and the fault.
struct BootResult {
    std::unique_ptr<DeviceSession> session;
    std::string error;
};
BootResult bootDevice(const std::filesystem::path& root, DeviceSession::ScreenListener onScreen);

} // namespace tapvane::emulator
