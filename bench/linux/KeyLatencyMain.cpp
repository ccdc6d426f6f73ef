// Inside the Linux guest: the time from a hardware key event to the output keyboard's event, through
// `tapvane keyboard` for a key the engine passes and for one it remaps (a fake key), against a plain
// grab-and-forward loop with no engine on the same stream, measured in the same run: once with each key
// finding its program asleep (cold) and once with runs of keys (warm). The start is taken
// just before the hardware event is written to uinput, the end is the kernel's time stamp of the output's
// event; both on the monotonic clock.
//   linux_key_latency TAPVANE LAYOUT SETTINGS [KEYS]   every key KEYS times (default 1200)
//   linux_key_latency --forward INPUT                  the baseline loop itself, run as a child process
#include "tests/linux/guest/ToolProcess.h"
#include "tests/linux/guest/UinputKeyboard.h"

#include <linux/input.h>
#include <linux/uinput.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tapvane::guest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kHardwareName = "Tapvane bench hardware keyboard";
constexpr std::string_view kOutputName = "Tapvane Lite virtual keyboard";
constexpr std::string_view kForwardName = "Tapvane bench forward keyboard";
constexpr std::string_view kReadyLine = "tapvane keyboard: ready";
constexpr std::string_view kForwardReady = "forward: ready";
constexpr int kDefaultKeys = 1200;
constexpr int kWarmUpKeys = 20;
constexpr int kWarmRun = 50; // keys in a row through one program when it is measured warm
constexpr auto kEventWait = 2s;
constexpr std::uint16_t kPassedKey = KEY_Z;   // not in the layout: the engine passes it
constexpr std::uint16_t kRemappedKey = KEY_X; // faked as B by the layout
constexpr std::uint16_t kRemappedTo = KEY_B;

void stopForwarding(int) {}

// The baseline: grab the input, make an output keyboard, write every event read to it; SIGTERM ends it
// (its read is interrupted, as the handler does not restart it).
int forward(const char* input) {
    struct sigaction action {};
    action.sa_handler = stopForwarding;
    sigaction(SIGTERM, &action, nullptr);
    const int in = open(input, O_RDONLY | O_CLOEXEC);
    if (in < 0 || ioctl(in, EVIOCGRAB, 1) < 0) {
        std::cerr << "forward: cannot grab " << input << ": " << std::strerror(errno) << std::endl;
        return 1;
    }
    const int out = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
    ioctl(out, UI_SET_EVBIT, EV_KEY);
    for (int code = KEY_ESC; code < BTN_MISC; ++code)
        ioctl(out, UI_SET_KEYBIT, code);
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    std::strncpy(setup.name, kForwardName.data(), UINPUT_MAX_NAME_SIZE - 1);
    if (ioctl(out, UI_DEV_SETUP, &setup) < 0 || ioctl(out, UI_DEV_CREATE) < 0) {
        std::cerr << "forward: cannot create the output keyboard: " << std::strerror(errno) << std::endl;
        return 1;
    }
    std::cerr << kForwardReady << std::endl;
    input_event events[64];
    for (;;) {
        const ssize_t got = read(in, events, sizeof events);
        if (got <= 0) break;
        if (write(out, events, static_cast<std::size_t>(got)) != got) break;
    }
    ioctl(out, UI_DEV_DESTROY);
    return 0;
}

// A program between a hardware keyboard of its own and its output keyboard, running while the bench does.
class Subject {
public:
    Subject(std::string name, std::string_view ready, std::string_view output,
            const std::function<std::vector<std::string>(const std::string&)>& argv)
        : name_(std::move(name)), hardware_(std::string(kHardwareName) + " for " + name_),
          process_(argv(hardware_.eventPath())) {
        if (!process_.waitForLine(ready, 10s)) {
            std::string log;
            for (const auto& line : process_.lines())
                log += "\n  " + line;
            throw std::runtime_error(name_ + " did not get ready:" + log);
        }
        const auto path = findEventDevice(std::string(output), 2s);
        if (!path) throw std::runtime_error("no event device named '" + std::string(output) + "'");
        output_.emplace(*path);
    }
    ~Subject() {
        process_.signal(SIGTERM);
        process_.wait(5s);
    }

    // One key down and up; each event's latency in µs goes to `into` unless it is null.
    void press(std::uint16_t key, std::uint16_t expected, std::vector<double>* into) {
        for (int value : {1, 0}) {
            const auto start = Clock::now().time_since_epoch();
            hardware_.key(key, value);
            for (;;) {
                const auto event = output_->next(kEventWait);
                if (!event)
                    throw std::runtime_error(name_ + ": no output event for key " + std::to_string(key) +
                                             " within 2 s");
                if (event->code != expected || event->value != value) continue;
                if (into)
                    into->push_back(std::chrono::duration<double, std::micro>(event->stamp - start).count());
                break;
            }
        }
    }
    bool endsCleanly() {
        process_.signal(SIGTERM);
        return process_.wait(5s) == 0;
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    UinputKeyboard hardware_;
    ToolProcess process_;
    std::optional<EventReader> output_;
};

using Samples = std::map<std::string, std::vector<double>>; // "subject key" → µs

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// Every key `keys` times through both, taking turns after `turn` keys: after each key when 1, so that
// each key finds its program asleep, as a typist's keys do; after a run of keys when larger, so that
// each finds it warm from the key before. Either way a slow stretch of a busy host falls on both alike.
Samples measure(Subject& forwardLoop, Subject& tool, int keys, int turn) {
    Samples samples;
    for (int i = 0; i < keys; i += turn) {
        const int run = std::min(turn, keys - i);
        for (int k = 0; k < run; ++k)
            forwardLoop.press(kPassedKey, kPassedKey, &samples["forward passed"]);
        for (int k = 0; k < run; ++k)
            tool.press(kPassedKey, kPassedKey, &samples["tool passed"]);
        for (int k = 0; k < run; ++k)
            forwardLoop.press(kRemappedKey, kRemappedKey, &samples["forward remapped"]);
        for (int k = 0; k < run; ++k)
            tool.press(kRemappedKey, kRemappedTo, &samples["tool remapped"]);
    }
    return samples;
}

void report(std::string_view mode, Samples& samples) {
    std::cout << std::fixed << std::setprecision(1);
    for (const auto& [name, v] : samples)
        std::cout << "latency " << mode << " " << name << ": median " << quantile(v, 0.5) << " us, p90 "
                  << quantile(v, 0.9) << " us (" << v.size() << " events)" << std::endl;
    for (const std::string key : {"passed", "remapped"}) {
        const double base = quantile(samples["forward " + key], 0.5);
        const double median = quantile(samples["tool " + key], 0.5);
        std::cout << "latency " << mode << " tool " << key << " against forward: ratio "
                  << std::setprecision(2) << median / base << ", added " << std::setprecision(1)
                  << median - base << " us a key event" << std::endl;
    }
}

int bench(const std::string& self, const std::string& tapvane, const std::string& layout,
          const std::string& settings, int keys) {
    // Both run at once, each on its own hardware keyboard.
    Subject forwardLoop("forward", kForwardReady, kForwardName, [&](const std::string& input) {
        return std::vector<std::string>{self, "--forward", input};
    });
    Subject tool("tool", kReadyLine, kOutputName, [&](const std::string& input) {
        return std::vector<std::string>{tapvane,    "keyboard", "--input",    input,
                                        "--layout", layout,     "--settings", settings};
    });
    for (int i = 0; i < kWarmUpKeys; ++i) {
        forwardLoop.press(kPassedKey, kPassedKey, nullptr);
        tool.press(kPassedKey, kPassedKey, nullptr);
    }
    auto cold = measure(forwardLoop, tool, keys, 1);
    auto warm = measure(forwardLoop, tool, keys, kWarmRun);
    for (Subject* subject : {&forwardLoop, &tool})
        if (!subject->endsCleanly())
            throw std::runtime_error(subject->name() + " did not end with status 0 on SIGTERM");
    report("cold", cold);
    report("warm", warm);
    return 0;
}

} // namespace
} // namespace tapvane::guest

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string_view(argv[1]) == "--forward") return tapvane::guest::forward(argv[2]);
        if (argc == 4 || argc == 5)
            return tapvane::guest::bench(argv[0], argv[1], argv[2], argv[3],
                                         argc == 5 ? std::stoi(argv[4]) : tapvane::guest::kDefaultKeys);
        std::cerr << "usage: linux_key_latency TAPVANE LAYOUT SETTINGS [KEYS]\n";
        return 2;
    } catch (const std::exception& e) {
        std::cout << "latency: FAIL " << e.what() << std::endl;
        return 1;
    }
}
