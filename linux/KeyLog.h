// The key log of --record: the hardware key events with their times, written as the tokens of a key script
// (`d:E t:120 u:E`), which `tapvane sim --script` plays and `tapvane tune` reads.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

namespace tapvane::linuxkbd {

class KeyLog {
public:
    explicit KeyLog(std::ostream& out);
    // One hardware key event at `ms` on the monotonic clock.
    void record(std::uint8_t vk, bool up, std::uint64_t ms);

private:
    void token(const std::string& text);
    std::ostream& out_;
    std::optional<std::uint64_t> lastMs_;
    std::size_t lineLength_ = 0;
};

} // namespace tapvane::linuxkbd
