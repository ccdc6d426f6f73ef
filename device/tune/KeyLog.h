// A key log as `tapvane tune` reads it: the hardware key transitions of a sim script at their times, and
// the presses they make up. A press is a key-down of a key that is up, with the auto-repeat key-downs and
// the key-up that follow it.
#pragma once

#include "device/sim/SimScript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::tune {

inline constexpr std::size_t kNoPress = static_cast<std::size_t>(-1);

struct LogEvent {
    std::uint64_t at = 0; // milliseconds since the log began
    std::uint8_t vk = 0;
    bool up = false;
    std::size_t press = kNoPress; // the press it belongs to; none for a key-up of a key never pressed
};

struct Press {
    std::uint8_t vk = 0;
    std::uint64_t down = 0;          // the first key-down
    std::optional<std::uint64_t> up; // the key-up; none when the log ends with the key held
    bool shift = false;              // Shift was held at the key-down
    bool capsLock = false;           // Caps Lock was on at the key-down
    std::uint64_t duration(std::uint64_t logEnd) const { return up.value_or(logEnd) - down; }
};

struct KeyLog {
    std::vector<LogEvent> events; // in the order of the script
    std::vector<Press> presses;   // in the order of their key-downs
    std::uint64_t length = 0;     // the time at the end of the script
};

// The log of a parsed script.
KeyLog keyLog(const std::vector<sim::Step>& steps);
// Reads a script text; nothing, with the fault in `error`, when a token is bad or it holds no key-down.
std::optional<KeyLog> parseKeyLog(std::string_view text, std::string_view source, std::string& error);

// The timing of a log as a chart shows it: the time from each release to the next press of the same key
// (when no other key came between), and how long each released press was held.
struct LogTiming {
    std::vector<std::uint32_t> sameKeyIntervals;
    std::vector<std::uint32_t> pressDurations;
};
LogTiming logTiming(const KeyLog& log);

} // namespace tapvane::tune
