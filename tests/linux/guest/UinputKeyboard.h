// The guest's own input devices: a uinput keyboard that stands for the hardware, and the event device of
// another keyboard found by its name, read with the times of its events.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tapvane::guest {

// A key event as an event device reports it: the Linux key code, 1 down, 0 up, 2 auto-repeat.
struct KeyEvent {
    std::uint16_t code = 0;
    int value = 0;
    std::chrono::steady_clock::time_point at; // when the reader got it
    std::chrono::nanoseconds stamp{};         // the kernel's time of the event, on the monotonic clock
};

// A uinput keyboard with every key of the key range and the Caps Lock LED, gone with the object. It has no
// auto-repeat of its own: as in the sim's scripts, a key repeats only where a script presses it again.
class UinputKeyboard {
public:
    // Throws std::runtime_error naming the device and the fault.
    explicit UinputKeyboard(const std::string& name);
    ~UinputKeyboard();
    UinputKeyboard(const UinputKeyboard&) = delete;
    UinputKeyboard& operator=(const UinputKeyboard&) = delete;

    void key(std::uint16_t code, int value); // one key event and its report
    void destroy();                          // the device goes away, as a keyboard unplugged
    const std::string& eventPath() const { return eventPath_; } // /dev/input/eventN

private:
    int fd_ = -1;
    std::string eventPath_;
};

// The /dev/input/eventN whose device has this name, waiting up to `wait` for it to appear.
std::optional<std::string> findEventDevice(const std::string& name, std::chrono::milliseconds wait);

// An event device opened for reading, without grabbing it.
class EventReader {
public:
    // Opens the device with its event times on the monotonic clock, as steady_clock reads it; throws
    // std::runtime_error naming the path.
    explicit EventReader(const std::string& path);
    ~EventReader();
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    // The key events that arrive within `quiet` of each other, returning once none has come for `quiet`.
    std::vector<KeyEvent> drain(std::chrono::milliseconds quiet);
    // The next key event, or nothing after `wait`.
    std::optional<KeyEvent> next(std::chrono::milliseconds wait);
    // The keys the device reports down (EVIOCGKEY).
    std::vector<std::uint16_t> keysDown() const;

private:
    int fd_ = -1;
};

// Every key event of an event device from the moment it is made until stop() or the device goes away,
// read on a thread of its own so that the kernel's buffer for the reader never overflows.
class EventRecorder {
public:
    explicit EventRecorder(const std::string& path); // throws std::runtime_error naming the path
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<KeyEvent> events();
    // The keys the device reports down; nothing once it has gone away.
    std::optional<std::vector<std::uint16_t>> keysDown();
    // Waits until no event has come for `quiet`.
    void settle(std::chrono::milliseconds quiet);
    bool gone() const { return gone_; }
    void stop();

private:
    EventReader reader_;
    std::mutex mutex_;
    std::vector<KeyEvent> events_;
    std::atomic<bool> stop_{false}, gone_{false};
    std::chrono::steady_clock::time_point last_;
    std::thread thread_;
};

} // namespace tapvane::guest
