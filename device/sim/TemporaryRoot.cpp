#include "device/sim/TemporaryRoot.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

namespace tapvane::sim {
namespace {

constexpr std::array kPassedOn{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t childProcess = 0;

void passOn(int signal) {
    if (childProcess > 0) kill(static_cast<pid_t>(childProcess), signal);
}

// The exit status a shell reports for a process ended by a signal is this plus the signal's number.
constexpr int kSignalStatusBase = 128;
// The sim's status for a run that could not be made.
constexpr int kRunFailure = 2;

} // namespace

TemporaryRoot::TemporaryRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryRoot::~TemporaryRoot() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

int TemporaryRoot::runGuarded(const std::function<int()>& run) {
    // Nothing buffered may be written twice, once by each process.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);

    // The handlers are in place before the child exists, and the signals held back until its id is
    // known, so that a signal coming meanwhile is passed on rather than lost.
    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    std::array<struct sigaction, kPassedOn.size()> previous{};
    sigset_t passedOn, unblocked;
    sigemptyset(&passedOn);
    for (std::size_t i = 0; i < kPassedOn.size(); ++i) {
        sigaction(kPassedOn[i], &action, &previous[i]);
        sigaddset(&passedOn, kPassedOn[i]);
    }
    const auto restore = [&] {
        for (std::size_t i = 0; i < kPassedOn.size(); ++i) sigaction(kPassedOn[i], &previous[i], nullptr);
    };
    sigprocmask(SIG_BLOCK, &passedOn, &unblocked);

    const pid_t child = fork();
    if (child == 0) {
        restore();
        sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        const int status = run();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        // The device has shut down; the parent alone tidies up, so the child leaves without running the
        // host process's static destructors a second time.
        std::_Exit(status);
    }
    int status = 0;
    if (child > 0) childProcess = child;
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    if (child < 0) {
        std::cerr << "tapvane sim: cannot start the run: " << std::strerror(errno) << "\n";
    } else {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        childProcess = 0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
    restore();

    if (child < 0) return kRunFailure;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return kSignalStatusBase + signal;
    }
    return kRunFailure;
}

} // namespace tapvane::sim
