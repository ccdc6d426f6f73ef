/*
 * Turns the steps of a sim script into timed key events and the presses they make up, then derives
 * durations and same-key gaps from those presses. parseKeyLog parses the text and hands its steps
 * to keyLog; logTiming needs only the finished log.
 */
#include "device/tune/KeyLog.h"

#include <ce/keyboard.h>

#include <array>

namespace tapvane::tune {

KeyLog keyLog(const std::vector<sim::Step>& steps) {
    KeyLog log;
    // For each virtual key, the index in log.presses of its open press, or kNoPress while the key
    // is up.
    std::array<std::size_t, 256> held;
    held.fill(kNoPress);
    bool capsLock = false;
    std::uint64_t now = 0;
    for (const auto& step : steps) {
        if (step.kind == sim::StepKind::Wait) {
            now += step.value;
            continue;
        }
        const auto vk = static_cast<std::uint8_t>(step.value);
        LogEvent event{now, vk, step.kind == sim::StepKind::KeyUp, held[vk]};
        // A repeated key-down keeps the index already in held: d:E t:30 d:E t:50 u:E gives three
        // events but one press, down at 0 and up at 80.
        if (!event.up && held[vk] == kNoPress) {
            Press press{vk, now, std::nullopt, held[VK_SHIFT] != kNoPress, capsLock};
            event.press = held[vk] = log.presses.size();
            log.presses.push_back(press);
            // Toggled after the press is built, so the Caps Lock press itself records the state
            // before it.
            if (vk == VK_CAPITAL) capsLock = !capsLock;
        } else if (event.up && held[vk] != kNoPress) {
            log.presses[held[vk]].up = now;
            held[vk] = kNoPress;
        }
        log.events.push_back(event);
    }
    log.length = now;
    return log;
}

std::optional<KeyLog> parseKeyLog(std::string_view text, std::string_view source, std::string& error) {
    std::vector<sim::Step> steps;
    sim::ScriptError fault;
    if (!sim::parseScript(text, source, steps, fault)) {
        error = fault.message;
        return std::nullopt;
    }
    KeyLog log = keyLog(steps);
    if (log.presses.empty()) {
        error = std::string(source) + " holds no key-down (d:KEY)";
        return std::nullopt;
    }
    return log;
}

LogTiming logTiming(const KeyLog& log) {
    LogTiming timing;
    for (std::size_t i = 0; i < log.presses.size(); ++i) {
        const Press& press = log.presses[i];
        if (press.up) timing.pressDurations.push_back(static_cast<std::uint32_t>(*press.up - press.down));
        // Presses are in key-down order, so looking at the neighbour alone shows whether another
        // key came between.
        if (i + 1 < log.presses.size() && press.up) {
            const Press& next = log.presses[i + 1];
            if (next.vk == press.vk && next.down >= *press.up)
                timing.sameKeyIntervals.push_back(static_cast<std::uint32_t>(next.down - *press.up));
        }
    }
    return timing;
}

} // namespace tapvane::tune
