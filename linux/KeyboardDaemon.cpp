#include "linux/KeyboardDaemon.h"

#include "linux/ConfigFiles.h"
#include "linux/KeyLog.h"
#include "linux/EvdevDevices.h"
#include "linux/KeyboardCore.h"
#include "linux/KeymapCheck.h"

#include <linux/uinput.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tapvane::linuxkbd {
namespace fs = std::filesystem;
namespace {

constexpr int kExitStopped = 0;
constexpr int kExitFault = 1;
constexpr int kExitCannotStart = 2;

constexpr const char* kPrefix = "tapvane keyboard: ";
// How often the keys are looked at while waiting for all of them to be up before the grab.
constexpr auto kKeyWaitStep = std::chrono::milliseconds(10);
// The time readers of the virtual keyboard get for its last key-ups before it goes away.
constexpr auto kReleaseSettle = std::chrono::milliseconds(50);
constexpr unsigned kInotifyMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ATTRIB;

std::string signalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
    }
}

class Daemon {
public:
    Daemon(const KeyboardOptions& options, const fs::path& deviceRoot, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err),
          config_(ConfigPaths{deviceRoot, options.layout, options.settings},
                  [this](const std::string& line) { say(line); }) {}

    int run();

private:
    void say(const std::string& line) {
        err_ << kPrefix << line << '\n';
        err_.flush();
    }
    int check();
    int start();
    bool openInputs();
    bool openOutput();
    bool grab();
    void watchFiles();
    void watchDevices();
    void findNewKeyboards();
    void adoptNewKeyboards();
    int loop();
    int end(int status, const std::string& why);
    void readInput(std::size_t index);
    void resync(std::size_t index);
    void readOutput();
    void readInotify();
    int readSignal();
    void lose(std::size_t index, const std::string& fault);

    const KeyboardOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    ConfigFiles config_;
    std::vector<Input> inputs_;
    Fd uinput_;
    Fd signals_;
    Fd inotify_;
    Fd devices_;               // /dev/input watched for keyboards plugged in later (without --input)
    std::vector<Input> newKeyboards_; // plugged in, to be grabbed once no key of theirs is down
    std::unique_ptr<UinputSink> sink_;
    std::unique_ptr<KeyboardCore> core_;
    std::ofstream recordFile_;
    std::unique_ptr<KeyLog> keyLog_;
    std::optional<int> ending_; // the exit status once the loop is to end
};

int Daemon::check() {
    ServiceKeyLayout layout;
    SettingsRecord record;
    config_.setAnnounceLoads(false);
    if (!config_.start(layout, record)) return kExitCannotStart;
    const auto lines = untypable(layout, *options_.keymap);
    const std::string file = config_.layoutPath() ? config_.layoutPath()->string() : "the layout";
    if (lines.empty()) {
        out_ << "the keymap " << options_.keymap->name() << " types every character of " << file << "\n";
        return 0;
    }
    out_ << "the keymap " << options_.keymap->name() << " cannot type these of " << file;
    out_ << (options_.unicodeEntry == UnicodeEntry::ControlShiftU
                 ? " (they go through Control+Shift+U and their hex code):\n"
                 : " (they are left out):\n");
    for (const auto& line : lines)
        out_ << "  " << line << "\n";
    return 1;
}

bool Daemon::openInputs() {
    std::string fault;
    if (options_.inputs.empty()) {
        auto found = findKeyboards(fault);
        if (!found) {
            say(fault);
            return false;
        }
        inputs_ = std::move(*found);
        return true;
    }
    for (const auto& path : options_.inputs) {
        auto input = openInput(path, fault);
        if (!input) {
            say(fault);
            return false;
        }
        inputs_.push_back(std::move(*input));
    }
    return true;
}

bool Daemon::openOutput() {
    uinput_ = Fd(::open(kUinputPath, O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (uinput_.valid()) return true;
    if (errno == EACCES || errno == EPERM) {
        say(std::string("cannot open ") + kUinputPath + " for writing: permission denied (a udev rule gives the group 'input' access; " +
            kReadmeHint + ")");
    } else if (errno == ENOENT || errno == ENODEV || errno == ENXIO) {
        say(std::string("cannot open ") + kUinputPath + ": " + std::strerror(errno) +
            " (load the kernel module: modprobe uinput)");
    } else {
        say(std::string("cannot open ") + kUinputPath + ": " + std::strerror(errno));
    }
    return false;
}

bool Daemon::grab() {
    // A key grabbed while it is down would go up where the system never sees it, and stay down there.
    bool told = false;
    for (;;) {
        const bool down = std::any_of(inputs_.begin(), inputs_.end(), anyKeyDown);
        if (!down) {
            for (auto& input : inputs_) {
                if (ioctl(input.fd.get(), EVIOCGRAB, 1) < 0) {
                    say("cannot grab " + describe(input) + ": " + std::strerror(errno) +
                        (errno == EBUSY ? " (another program has grabbed it)" : ""));
                    return false;
                }
            }
            // A key that went down between the look and the grab: let go and wait again.
            if (std::none_of(inputs_.begin(), inputs_.end(), anyKeyDown)) break;
            for (auto& input : inputs_)
                ioctl(input.fd.get(), EVIOCGRAB, 0);
        }
        if (!told) {
            for (const auto& input : inputs_)
                if (const auto key = keyDown(input))
                    say("waiting until no key is down before the grab: key " + std::to_string(*key) + " of " +
                        describe(input) + " is down");
        }
        told = true;
        if (ending_) return false;
        std::this_thread::sleep_for(kKeyWaitStep);
        signalfd_siginfo info{};
        if (::read(signals_.get(), &info, sizeof info) == sizeof info) {
            ending_ = kExitStopped;
            return false;
        }
    }
    for (auto& input : inputs_)
        prepareGrabbed(input);
    return true;
}

void Daemon::watchFiles() {
    inotify_ = Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify_.valid()) return;
    bool any = false;
    for (const auto& folder : config_.folders())
        any = inotify_add_watch(inotify_.get(), folder.c_str(), kInotifyMask) >= 0 || any;
    config_.setWatched(any);
}

int Daemon::start() {
    if (!openInputs() || !openOutput()) return kExitCannotStart;
    if (options_.record) {
        recordFile_.open(*options_.record, std::ios::out | std::ios::trunc);
        if (!recordFile_) {
            say("cannot write the key log " + options_.record->string() + ": " + std::strerror(errno));
            return kExitCannotStart;
        }
        keyLog_ = std::make_unique<KeyLog>(recordFile_);
    }
    sink_ = std::make_unique<UinputSink>(uinput_.get());
    core_ = std::make_unique<KeyboardCore>(*sink_, *options_.keymap, options_.unicodeEntry,
                                           [this](const std::string& line) { say(line); });
    if (!config_.start(core_->layout(), core_->record())) return kExitCannotStart;
    core_->setConfigSource(&config_);
    if (keyLog_) core_->setRecorder([this](std::uint8_t vk, bool up, std::uint64_t ms) { keyLog_->record(vk, up, ms); });
    if (!grab()) return ending_.value_or(kExitCannotStart);
    if (const auto fault = createVirtualKeyboard(uinput_.get(), inputs_)) {
        say(*fault);
        return kExitCannotStart;
    }
    core_->setCapsLock(capsLockLit(inputs_));
    watchFiles();
    watchDevices();
    std::string names;
    for (const auto& input : inputs_)
        names += (names.empty() ? "" : ", ") + describe(input);
    say("ready: grabbed " + names + "; output \"" + kVirtualKeyboardName + "\"");
    return -1;
}

int Daemon::end(int status, const std::string& why) {
    if (core_) core_->releaseAll();
    if (!why.empty()) say(why);
    std::this_thread::sleep_for(kReleaseSettle);
    for (auto& input : inputs_)
        ioctl(input.fd.get(), EVIOCGRAB, 0);
    if (uinput_.valid()) ioctl(uinput_.get(), UI_DEV_DESTROY);
    return status;
}

void Daemon::lose(std::size_t index, const std::string& fault) {
    say("input " + describe(inputs_[index]) + " went away: " + fault);
    core_->inputGone(static_cast<int>(index), monotonicMs());
    inputs_[index].fd = Fd();
    if (std::any_of(inputs_.begin(), inputs_.end(), [](const Input& input) { return input.fd.valid(); })) return;
    // Without --input a keyboard plugged in later is taken, so the program waits for one.
    if (devices_.valid()) {
        say("no keyboard left; waiting for one to be plugged in");
    } else {
        ending_ = kExitFault;
    }
}

void Daemon::watchDevices() {
    if (!options_.inputs.empty()) return;
    devices_ = Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    // A new device node appears, then gets its group and permissions.
    if (devices_.valid() && inotify_add_watch(devices_.get(), kInputFolder, IN_CREATE | IN_ATTRIB) < 0)
        devices_ = Fd();
}

void Daemon::findNewKeyboards() {
    alignas(inotify_event) char buffer[4096];
    while (::read(devices_.get(), buffer, sizeof buffer) > 0) {
    }
    const auto known = [&](const fs::path& path) {
        const auto same = [&](const Input& input) { return input.fd.valid() && input.path == path; };
        return std::any_of(inputs_.begin(), inputs_.end(), same) ||
               std::any_of(newKeyboards_.begin(), newKeyboards_.end(), same);
    };
    for (const auto& path : eventDevices()) {
        if (known(path)) continue;
        // A device it may not read yet (udev has still to give it its group) is looked at again then.
        std::string fault;
        auto input = openInput(path, fault);
        if (input && isKeyboard(*input)) newKeyboards_.push_back(std::move(*input));
    }
}

void Daemon::adoptNewKeyboards() {
    for (auto it = newKeyboards_.begin(); it != newKeyboards_.end();) {
        Input& input = *it;
        if (anyKeyDown(input)) {
            ++it;
            continue;
        }
        if (ioctl(input.fd.get(), EVIOCGRAB, 1) < 0) {
            say("cannot grab " + describe(input) + ": " + std::strerror(errno));
            it = newKeyboards_.erase(it);
            continue;
        }
        if (anyKeyDown(input)) {
            ioctl(input.fd.get(), EVIOCGRAB, 0);
            ++it;
            continue;
        }
        prepareGrabbed(input);
        say("grabbed " + describe(input));
        inputs_.push_back(std::move(input));
        it = newKeyboards_.erase(it);
    }
}

void Daemon::resync(std::size_t index) {
    KeyBits bits{};
    if (ioctl(inputs_[index].fd.get(), EVIOCGKEY(sizeof bits), bits.data()) < 0) return;
    const std::uint64_t now = monotonicMs();
    for (std::uint16_t code = 1; code < kLinuxKeyCodes; ++code) {
        const bool down = testBit(bits, code);
        if (down != core_->isHeld(static_cast<int>(index), code) &&
            core_->onKey(static_cast<int>(index), code, down ? 1 : 0, now) == KeyOutcome::Panic)
            ending_ = kExitStopped;
    }
}

void Daemon::readInput(std::size_t index) {
    Input& input = inputs_[index];
    input_event events[kEventsPerRead];
    for (;;) {
        const ssize_t got = ::read(input.fd.get(), events, sizeof events);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN) lose(index, std::strerror(errno));
            return;
        }
        if (got == 0) {
            lose(index, "end of file");
            return;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) / sizeof(input_event); ++i) {
            const input_event& event = events[i];
            if (event.type == EV_SYN && event.code == SYN_DROPPED) {
                input.dropping = true;
            } else if (event.type == EV_SYN && event.code == SYN_REPORT && input.dropping) {
                input.dropping = false;
                resync(index);
            } else if (event.type == EV_KEY && !input.dropping) {
                // Without the monotonic clock the event's time is not the timers' time: the reading's is.
                const std::uint64_t ms = input.monotonic ? eventMs(event) : monotonicMs();
                if (core_->onKey(static_cast<int>(index), event.code, event.value, ms) ==
                    KeyOutcome::Panic) {
                    ending_ = kExitStopped;
                    say("the panic chord Backspace+Escape+Enter ends it");
                    return;
                }
            }
        }
    }
}

void Daemon::readOutput() {
    input_event events[kEventsPerRead];
    const ssize_t got = ::read(uinput_.get(), events, sizeof events);
    if (got <= 0) return;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got) / sizeof(input_event); ++i) {
        const input_event& event = events[i];
        if (event.type != EV_LED) continue;
        if (event.code == LED_CAPSL) core_->setCapsLock(event.value != 0);
        // The system sets the virtual keyboard's LEDs; the real keyboards show them.
        for (auto& input : inputs_) {
            if (!input.fd.valid() || !input.writable) continue;
            input_event led[2] = {};
            led[0].type = EV_LED;
            led[0].code = event.code;
            led[0].value = event.value;
            led[1].type = EV_SYN;
            led[1].code = SYN_REPORT;
            (void)!::write(input.fd.get(), led, sizeof led);
        }
    }
}

void Daemon::readInotify() {
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (::read(inotify_.get(), buffer, sizeof buffer) > 0)
        any = true;
    if (!any) return;
    config_.markChanged();
    // A folder that appeared (the layout folder made later) is watched too.
    for (const auto& folder : config_.folders())
        inotify_add_watch(inotify_.get(), folder.c_str(), kInotifyMask);
    core_->refreshBetweenKeys();
}

int Daemon::readSignal() {
    signalfd_siginfo info{};
    if (::read(signals_.get(), &info, sizeof info) != sizeof info) return -1;
    ending_ = kExitStopped;
    return static_cast<int>(info.ssi_signo);
}

int Daemon::loop() {
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        for (const auto& input : inputs_)
            fds.push_back(pollfd{input.fd.get(), POLLIN, 0});
        const std::size_t outputAt = fds.size();
        fds.push_back(pollfd{uinput_.get(), POLLIN, 0});
        fds.push_back(pollfd{signals_.get(), POLLIN, 0});
        fds.push_back(pollfd{inotify_.valid() ? inotify_.get() : -1, POLLIN, 0});
        fds.push_back(pollfd{devices_.valid() ? devices_.get() : -1, POLLIN, 0});
        int timeout = newKeyboards_.empty() ? -1 : static_cast<int>(kKeyWaitStep.count());
        if (const auto deadline = core_->nextDeadline()) {
            const std::uint64_t now = monotonicMs();
            const int untilDue =
                *deadline > now ? static_cast<int>(std::min<std::uint64_t>(*deadline - now, 60'000)) : 0;
            timeout = timeout < 0 ? untilDue : std::min(timeout, untilDue);
        }
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno != EINTR) return end(kExitFault, std::string("poll: ") + std::strerror(errno));
        if (fds[outputAt + 1].revents != 0) {
            const int signal = readSignal();
            return end(kExitStopped, signalName(signal) + ": every key released");
        }
        for (std::size_t i = 0; i < inputs_.size() && !ending_; ++i)
            if (fds[i].fd >= 0 && fds[i].revents != 0) readInput(i);
        if (ending_) {
            return end(*ending_, *ending_ == kExitFault ? "no input left; every key released" : "");
        }
        if (fds[outputAt].revents != 0) readOutput();
        if (fds[outputAt + 2].revents != 0) readInotify();
        if (fds[outputAt + 3].revents != 0) findNewKeyboards();
        if (!newKeyboards_.empty()) adoptNewKeyboards();
        core_->advanceTo(monotonicMs());
    }
}

int Daemon::run() {
    if (options_.check) return check();
    // The signals that end it arrive through a descriptor, so that they end it between two events.
    sigset_t stopping;
    sigemptyset(&stopping);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopping, signal);
    sigprocmask(SIG_BLOCK, &stopping, nullptr);
    signals_ = Fd(signalfd(-1, &stopping, SFD_NONBLOCK | SFD_CLOEXEC));
    std::signal(SIGPIPE, SIG_IGN);
    if (const int status = start(); status >= 0) return status;
    try {
        return loop();
    } catch (const std::exception& error) {
        return end(kExitFault, std::string("unexpected fault: ") + error.what() + "; every key released");
    }
}

} // namespace

int runKeyboard(const KeyboardOptions& options, const fs::path& deviceRoot, std::ostream& out, std::ostream& err) {
    Daemon daemon(options, deviceRoot, out, err);
    return daemon.run();
}

} // namespace tapvane::linuxkbd
