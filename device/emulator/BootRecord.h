// What the emulator keeps of each boot, so that the command its page copies replays on the same machine
// whatever happened since: the device root as it was when the device booted, and a sim script of every
// key the device got from then on.
//
// A boot's record is a folder of "<root>.boots/" named after the boot's local time: "device/" the copy
// of the root and "keys" the script, one line a key event ("t:120 d:A", the wait since the event before
// first), so that the first N lines replay the first N events. The newest kBootsKept records are kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tapvane::emulator {

inline constexpr std::size_t kBootsKept = 5;

struct BootRecord {
    std::filesystem::path device; // the root as it was at boot
    std::filesystem::path keys;   // the key script
};

// The folder of the records of `root`'s boots.
std::filesystem::path bootsFolder(const std::filesystem::path& root);

// Copies `root` (not in use by a device) into a new record and lets go of the oldest beyond kBootsKept;
// nothing, with one line naming the folder and the fault in `error`, when it cannot.
std::optional<BootRecord> saveBootRecord(const std::filesystem::path& root, std::string& error);

// The record's key script as it grows.
class KeyScript {
public:
    explicit KeyScript(const std::filesystem::path& file);
    // Appends one key event at `tick` ms since boot; false once the file cannot be written.
    bool add(std::uint64_t tick, std::uint8_t vk, bool down);
    std::size_t events() const { return events_; }
    bool good() const { return out_.good(); }

private:
    std::ofstream out_;
    std::uint64_t last_ = 0;
    std::size_t events_ = 0;
};

} // namespace tapvane::emulator
