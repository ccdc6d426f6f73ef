/*
 * Wraps the kernel's evdev and uinput calls for the binding. Devices are listed by number, opened
 * without blocking, and kept as keyboards if they report all the letters and do not bear the
 * virtual keyboard's name. A keyboard that has been grabbed is emptied of old events and switched
 * to the monotonic clock, so that its times compare with the program's own. On the output side,
 * the virtual keyboard is set up from what the inputs report, and key events are then written to
 * its descriptor.
 */
#include "linux/EvdevDevices.h"

#include "linux/KeyboardOptions.h"

#include <linux/uinput.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tapvane::linuxkbd {
namespace fs = std::filesystem;
namespace {

// The letters a keyboard must report.
constexpr int kLetterKeys[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                               KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                               KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};


// The device's name, or nothing when it is not an event device.
std::optional<std::string> deviceName(int fd) {
    // The buffer starts zeroed and the call is given one byte less than its size, so the name is
    // terminated even when the kernel cuts it short.
    char name[256] = {};
    if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0) return std::nullopt;
    return std::string(name);
}

// Asks which key codes the device can send, not which are down. A device that refuses the question
// counts as having no letters.
bool reportsLetters(int fd) {
    KeyBits bits{};
    if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof bits), bits.data()) < 0) return false;
    return std::all_of(std::begin(kLetterKeys), std::end(kLetterKeys),
                       [&](int key) { return testBit(bits, static_cast<std::size_t>(key)); });
}

std::string permissionFault(const fs::path& path, int error) {
    if (error == EACCES || error == EPERM)
        return "cannot read " + path.string() + ": permission denied (the user needs the group 'input'; " +
               kReadmeHint + ")";
    return "cannot read " + path.string() + ": " + std::strerror(error);
}

// Throws away what the device queued so far.
void drainEvents(const Input& input) {
    // The loop relies on the descriptor being non-blocking: once the queue is empty the read fails
    // and the loop ends. On a blocking one it would wait here for the next key.
    input_event events[kEventsPerRead];
    while (::read(input.fd.get(), events, sizeof events) > 0) {
    }
}

} // namespace

// With 64-bit longs, bit 70 is bit 6 of word 1. The bit must be below the capacity of the array,
// as nothing checks it here.
bool testBit(const KeyBits& bits, std::size_t bit) {
    return (bits[bit / kBitsPerLong] >> (bit % kBitsPerLong)) & 1UL;
}

std::uint64_t monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000;
}

// Microseconds are cut, not rounded: 12 s and 345678 us give 12345.
std::uint64_t eventMs(const input_event& event) {
    return static_cast<std::uint64_t>(event.input_event_sec) * 1000 +
           static_cast<std::uint64_t>(event.input_event_usec) / 1000;
}

std::string describe(const Input& input) {
    return input.path.string() + " (\"" + input.name + "\")";
}

std::optional<Input> openInput(const fs::path& path, std::string& fault) {
    // Writing is needed only to set the LEDs, so a device that refuses it for lack of rights or a
    // read-only file system is tried again for reading alone. The fault is built from the errno of
    // the last attempt.
    bool writable = true;
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        fault = permissionFault(path, errno);
        return std::nullopt;
    }
    Input input{path, "", Fd(fd), writable, false};
    const auto name = deviceName(fd);
    if (!name) {
        fault = path.string() + " is not an input event device";
        return std::nullopt;
    }
    input.name = *name;
    return input;
}

bool isKeyboard(const Input& input) {
    // The virtual keyboard reports the letters too, so only its name keeps the binding from taking
    // its own output as input.
    return input.name != kVirtualKeyboardName && reportsLetters(input.fd.get());
}

std::vector<fs::path> eventDevices() {
    std::vector<std::pair<int, fs::path>> devices;
    // The error code keeps a folder that cannot be opened from throwing; the list is then empty.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kInputFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("event", 0) != 0) continue;
        devices.emplace_back(std::atoi(name.c_str() + 5), entry.path());
    }
    // Sorting by the number puts event9 before event10, which sorting by name would not.
    std::sort(devices.begin(), devices.end());
    std::vector<fs::path> paths;
    for (auto& device : devices)
        paths.push_back(std::move(device.second));
    return paths;
}

std::optional<std::vector<Input>> findKeyboards(std::string& fault) {
    std::vector<Input> keyboards;
    for (const auto& path : eventDevices()) {
        auto input = openInput(path, fault);
        // One unreadable event device ends the search, even if it is no keyboard: without opening
        // it, that cannot be known.
        if (!input) return std::nullopt;
        if (!isKeyboard(*input)) continue;
        keyboards.push_back(std::move(*input));
    }
    if (keyboards.empty()) {
        fault = std::string("no keyboard found: no device in ") + kInputFolder + " reports the letter keys";
        return std::nullopt;
    }
    return keyboards;
}

std::optional<int> keyDown(const Input& input) {
    KeyBits bits{};
    if (ioctl(input.fd.get(), EVIOCGKEY(sizeof bits), bits.data()) < 0) return std::nullopt;
    // The lowest code wins when several keys are down. A failed query gives the same answer as no
    // key down.
    for (int key = 0; key < KEY_CNT; ++key)
        if (testBit(bits, static_cast<std::size_t>(key))) return key;
    return std::nullopt;
}

bool anyKeyDown(const Input& input) {
    return keyDown(input).has_value();
}

void prepareGrabbed(Input& input) {
    drainEvents(input);
    const int clock = CLOCK_MONOTONIC;
    // When the clock cannot be set, the flag stays false and the event times must not be compared
    // with monotonicMs.
    input.monotonic = ioctl(input.fd.get(), EVIOCSCLOCKID, &clock) == 0;
}

void UinputSink::writeKey(std::uint16_t code, int value) {
    // The key and its report go out in one write, because readers take a key event as complete at
    // SYN_REPORT.
    input_event events[2] = {};
    events[0].type = EV_KEY;
    events[0].code = code;
    events[0].value = value;
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    // A write to uinput takes whole events or fails; a failure here cannot be helped.
    while (::write(fd_, events, sizeof events) < 0 && errno == EINTR) {
    }
}

// The order is fixed by uinput: event types, keys and LEDs are declared first, then the setup, and
// the create call last, after which the device exists. The fault text reads errno, so it must be
// built right after the call that failed.
std::optional<std::string> createVirtualKeyboard(int fd, const std::vector<Input>& inputs) {
    const auto fail = [](const char* what) {
        return std::optional<std::string>(std::string("cannot create the virtual keyboard (") + what + "): " +
                                          std::strerror(errno));
    };
    if (ioctl(fd, UI_SET_EVBIT, EV_KEY) < 0 || ioctl(fd, UI_SET_EVBIT, EV_SYN) < 0 ||
        ioctl(fd, UI_SET_EVBIT, EV_LED) < 0)
        return fail("event types");
    KeyBits reported{};
    for (const auto& input : inputs) {
        KeyBits bits{};
        // An input that does not answer adds no extra keys but does not stop the creation.
        if (ioctl(input.fd.get(), EVIOCGBIT(EV_KEY, sizeof bits), bits.data()) < 0) continue;
        for (std::size_t i = 0; i < bits.size(); ++i)
            reported[i] |= bits[i];
    }
    for (int key = 1; key < KEY_CNT; ++key) {
        // The buttons of mice and pads would make it look like one of them.
        const bool ordinary = key < BTN_MISC;
        // Codes 1 to 255 are all enabled, 256 to 351 never, and those from 352 (KEY_OK) up only
        // when an input reports them.
        if ((ordinary || (key >= KEY_OK && testBit(reported, static_cast<std::size_t>(key)))) &&
            ioctl(fd, UI_SET_KEYBIT, key) < 0)
            return fail("keys");
    }
    // With the LEDs declared, the system sends its lock-light changes to this device, where they
    // can be read from the uinput descriptor.
    for (const int led : {LED_NUML, LED_CAPSL, LED_SCROLLL})
        if (ioctl(fd, UI_SET_LEDBIT, led) < 0) return fail("LEDs");
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x7470; // "tp"
    setup.id.product = 0x766C; // "vl"
    setup.id.version = 1;
    std::strncpy(setup.name, kVirtualKeyboardName, UINPUT_MAX_NAME_SIZE - 1);
    if (ioctl(fd, UI_DEV_SETUP, &setup) < 0) return fail("setup");
    if (ioctl(fd, UI_DEV_CREATE) < 0) return fail("create");
    return std::nullopt;
}

bool capsLockLit(const std::vector<Input>& inputs) {
    for (const auto& input : inputs) {
        // The key bitmap is larger than the LEDs need; it is used so that testBit fits. Inputs
        // that do not answer are passed over.
        KeyBits leds{};
        if (ioctl(input.fd.get(), EVIOCGLED(sizeof leds), leds.data()) >= 0 && testBit(leds, LED_CAPSL))
            return true;
    }
    return false;
}

} // namespace tapvane::linuxkbd
