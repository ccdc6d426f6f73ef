// The command line of `tapvane emulator [--device DIR] [--port N] [--reset]`.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tapvane::emulator {

struct EmulatorOptions {
    std::filesystem::path deviceRoot;
    unsigned short port = 0; // 0: any free port
    bool reset = false;
    bool help = false;
};

struct OptionsError {
    std::string message;
};

inline constexpr std::string_view kEmulatorUsage = "usage: tapvane emulator [--device DIR] [--port N] [--reset]";

// Reads the environment through `getenv` so that tests can give their own.
using Environment = std::function<const char*(const char* name)>;

// The device root when --device is not given: $XDG_DATA_HOME/tapvane/device, else
// ~/.local/share/tapvane/device; nothing when neither variable is set.
std::optional<std::filesystem::path> defaultDeviceRoot(const Environment& getenv);

std::variant<EmulatorOptions, OptionsError> parseEmulatorOptions(std::span<const std::string_view> args,
                                                                  const Environment& getenv);

} // namespace tapvane::emulator
