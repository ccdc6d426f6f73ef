// The event devices of the binding: the keyboards found, opened and grabbed, and the uinput virtual
// keyboard made, with the messages that name a device and what it lacks.
#pragma once

#include "linux/OutputKeyboard.h"
#include "storage/HostFolder.h"

#include <linux/input.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tapvane::linuxkbd {

inline constexpr const char* kInputFolder = "/dev/input";
inline constexpr const char* kUinputPath = "/dev/uinput";
inline constexpr const char* kReadmeHint = "see the README, \"On a real keyboard (Linux)\"";
inline constexpr std::size_t kEventsPerRead = 64;

inline constexpr std::size_t kBitsPerLong = 8 * sizeof(unsigned long);
using KeyBits = std::array<unsigned long, (KEY_CNT + kBitsPerLong - 1) / kBitsPerLong>;
bool testBit(const KeyBits& bits, std::size_t bit);

std::uint64_t monotonicMs();
// The event's time in milliseconds, on the clock its device was given.
std::uint64_t eventMs(const input_event& event);

using ce::storage::Fd;

struct Input {
    std::filesystem::path path;
    std::string name;
    Fd fd;
    bool writable = false;  // its LEDs can be set
    bool dropping = false;  // the kernel dropped events: wait for the report, then read the keys afresh
    bool monotonic = false; // its events carry times of the monotonic clock
};

// "/dev/input/event3 ("AT Translated Set 2 keyboard")".
std::string describe(const Input& input);
// Opens one event device; nothing, with the line in `fault`, when it cannot be read.
std::optional<Input> openInput(const std::filesystem::path& path, std::string& fault);
// A device that reports the letter keys and is not a virtual keyboard of this program.
bool isKeyboard(const Input& input);
// The event devices of /dev/input, in the order of their numbers.
std::vector<std::filesystem::path> eventDevices();
// Every keyboard; nothing, with the line in `fault`, when one cannot be read or there is none.
std::optional<std::vector<Input>> findKeyboards(std::string& fault);
// The first key that is down on the device, if any.
std::optional<int> keyDown(const Input& input);
bool anyKeyDown(const Input& input);
// A device just grabbed: what it queued before went to the system already, and its events are to carry
// the monotonic clock's times.
void prepareGrabbed(Input& input);
// Caps Lock is lit on one of the keyboards.
bool capsLockLit(const std::vector<Input>& inputs);

// The virtual keyboard's events, each with its report.
class UinputSink final : public KeySink {
public:
    explicit UinputSink(int fd) : fd_(fd) {}
    void writeKey(std::uint16_t code, int value) override;

private:
    int fd_;
};

// Makes the virtual keyboard on the open /dev/uinput: every ordinary key, and the others the inputs
// report. Nothing on success, else the line naming the fault.
std::optional<std::string> createVirtualKeyboard(int fd, const std::vector<Input>& inputs);

} // namespace tapvane::linuxkbd
