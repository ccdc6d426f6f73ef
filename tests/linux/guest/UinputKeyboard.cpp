/*
 * Creates virtual keyboards through /dev/uinput and reads key events back from event devices. A
 * keyboard is usable once its constructor has found its event node; what is written to it then
 * reaches whoever has that node open. The reader turns a non-blocking descriptor into reads with a
 * deadline, and the recorder runs such a reader on its own thread, sharing the event list and the
 * time of the last event under a mutex. A read that fails, as when the device goes away, ends the
 * recording.
 */
#include "tests/linux/guest/UinputKeyboard.h"

#include <linux/input.h>
#include <linux/uinput.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace tapvane::guest {
namespace {

constexpr auto kPollStep = std::chrono::milliseconds(10);

// Reads errno, so it must be called straight after the call that failed.
std::runtime_error fault(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

void emit(int fd, std::uint16_t type, std::uint16_t code, int value) {
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    if (write(fd, &event, sizeof event) != sizeof event) throw fault("cannot write to /dev/uinput");
}

std::string deviceName(const std::filesystem::path& eventDir) {
    std::ifstream in(eventDir / "device" / "name");
    std::string name;
    std::getline(in, name);
    return name;
}

// The event node of the device whose sysfs folder (…/inputN) is `sysname`.
std::optional<std::string> eventNodeOf(const std::string& sysname) {
    // A folder that is not there yet sets ec and gives an empty loop, so the caller can simply try
    // again.
    const std::filesystem::path dir = "/sys/devices/virtual/input/" + sysname;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string leaf = entry.path().filename();
        if (leaf.rfind("event", 0) == 0) return "/dev/input/" + leaf;
    }
    return std::nullopt;
}

} // namespace

UinputKeyboard::UinputKeyboard(const std::string& name) {
    fd_ = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) throw fault("cannot open /dev/uinput");
    // The event types and codes must be declared before UI_DEV_CREATE; the kernel takes no more of
    // them afterwards.
    ioctl(fd_, UI_SET_EVBIT, EV_KEY);
    ioctl(fd_, UI_SET_EVBIT, EV_LED);
    ioctl(fd_, UI_SET_LEDBIT, LED_CAPSL);
    // Runs over the codes 1 to 255, stopping short of the mouse and joystick buttons that begin at
    // BTN_MISC.
    for (int code = KEY_ESC; code < KEY_MAX && code < BTN_MISC; ++code)
        ioctl(fd_, UI_SET_KEYBIT, code);
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x1;
    setup.id.product = 0x1;
    // The struct starts zeroed and its last byte is never written, so a name cut to fit still ends
    // in a null.
    std::strncpy(setup.name, name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    if (ioctl(fd_, UI_DEV_SETUP, &setup) < 0 || ioctl(fd_, UI_DEV_CREATE) < 0)
        throw fault("cannot create the uinput keyboard '" + name + "'");
    char sysname[64] = {};
    if (ioctl(fd_, UI_GET_SYSNAME(sizeof sysname), sysname) < 0)
        throw fault("UI_GET_SYSNAME of '" + name + "'");
    // The node shows up some time after the device is created, and its read permission may come
    // later still. 200 tries 10 ms apart give it about two seconds.
    for (int tries = 0; tries < 200 && eventPath_.empty(); ++tries) {
        if (auto node = eventNodeOf(sysname); node && access(node->c_str(), R_OK) == 0)
            eventPath_ = *node;
        else
            std::this_thread::sleep_for(kPollStep);
    }
    if (eventPath_.empty())
        throw std::runtime_error("the uinput keyboard '" + name + "' got no event device");
}

UinputKeyboard::~UinputKeyboard() {
    destroy();
}

void UinputKeyboard::key(std::uint16_t code, int value) {
    emit(fd_, EV_KEY, code, value);
    // Event devices hand events on to their readers at the report, so without it the key would
    // stay pending.
    emit(fd_, EV_SYN, SYN_REPORT, 0);
}

void UinputKeyboard::destroy() {
    // Makes a second call do nothing, as when the destructor follows an explicit destroy().
    if (fd_ < 0) return;
    ioctl(fd_, UI_DEV_DESTROY);
    close(fd_);
    fd_ = -1;
}

std::optional<std::string> findEventDevice(const std::string& name, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    // Scans before it looks at the clock, so even a wait of 0 gets one pass.
    do {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/sys/class/input", ec)) {
            const std::string leaf = entry.path().filename();
            if (leaf.rfind("event", 0) == 0 && deviceName(entry.path()) == name) return "/dev/input/" + leaf;
        }
        std::this_thread::sleep_for(kPollStep);
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

EventReader::EventReader(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw fault("cannot open " + path);
    int clock = CLOCK_MONOTONIC;
    if (ioctl(fd_, EVIOCSCLOCKID, &clock) < 0) throw fault("EVIOCSCLOCKID of " + path);
}

EventReader::~EventReader() {
    close(fd_);
}

// Reads first and polls only when the queue is empty, so a wait of 0 still returns an event
// already queued. The deadline is fixed at the start: reports and LED events are skipped without
// extending it.
std::optional<KeyEvent> EventReader::next(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        input_event event{};
        const ssize_t got = read(fd_, &event, sizeof event);
        if (got == sizeof event) {
            if (event.type == EV_KEY)
                return KeyEvent{event.code, event.value, std::chrono::steady_clock::now(),
                                std::chrono::seconds(event.input_event_sec) +
                                    std::chrono::microseconds(event.input_event_usec)};
            continue;
        }
        if (got < 0 && errno != EAGAIN) throw fault("cannot read the output keyboard");
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        // The result of poll is not needed: the next read tells whether an event, nothing or an
        // error is there.
        poll(&p, 1, static_cast<int>(left.count()));
    }
}

std::vector<KeyEvent> EventReader::drain(std::chrono::milliseconds quiet) {
    std::vector<KeyEvent> events;
    // Each key event starts the quiet time anew: with 300 ms and events at 0, 200 and 400 ms it
    // returns at about 700 ms.
    while (auto event = next(quiet))
        events.push_back(*event);
    return events;
}

std::vector<std::uint16_t> EventReader::keysDown() const {
    std::uint8_t bits[KEY_MAX / 8 + 1] = {};
    if (ioctl(fd_, EVIOCGKEY(sizeof bits), bits) < 0) throw fault("EVIOCGKEY of the output keyboard");
    std::vector<std::uint16_t> down;
    for (int code = 0; code <= KEY_MAX; ++code)
        if (bits[code / 8] & (1u << (code % 8))) down.push_back(static_cast<std::uint16_t>(code));
    return down;
}

// The last event's time starts at construction, so settle() waits its full quiet time even when no
// event ever comes.
EventRecorder::EventRecorder(const std::string& path)
    : reader_(path), last_(std::chrono::steady_clock::now()) {
    thread_ = std::thread([this] {
        while (!stop_) {
            try {
                // The short wait lets the loop notice stop_ within about 10 ms when no events
                // come.
                auto event = reader_.next(kPollStep);
                if (!event) continue;
                std::lock_guard lock(mutex_);
                events_.push_back(*event);
                last_ = event->at;
            } catch (const std::runtime_error&) {
                gone_ = true; // ENODEV: the device was destroyed
                return;
            }
        }
    });
}

EventRecorder::~EventRecorder() {
    stop();
}

void EventRecorder::stop() {
    // The thread checks this before each read and leaves later events unread, so call settle()
    // first to have them all.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::vector<KeyEvent> EventRecorder::events() {
    std::lock_guard lock(mutex_);
    return events_;
}

std::optional<std::vector<std::uint16_t>> EventRecorder::keysDown() {
    if (gone_) return std::nullopt;
    // The device can still go away between the check of gone_ and the ioctl.
    try {
        return reader_.keysDown();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

void EventRecorder::settle(std::chrono::milliseconds quiet) {
    for (;;) {
        std::chrono::steady_clock::time_point last;
        {
            // Held only for the copy, so that the recording thread can add events during the
            // sleep.
            std::lock_guard lock(mutex_);
            last = last_;
        }
        const auto now = std::chrono::steady_clock::now();
        if (gone_ || now - last >= quiet) return;
        // Sleeps just the rest of the quiet time, then looks again: with 300 ms asked and the last
        // event 120 ms ago, 180 ms.
        std::this_thread::sleep_for(quiet - (now - last));
    }
}

} // namespace tapvane::guest
