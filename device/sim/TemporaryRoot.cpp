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

// The exit status a shell reports for a process ended by `signal`.
constexpr int kSignalStatusBase = 128;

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

    // The handlers are in place before the child exists, so that no signal slips between the two.
    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    std::array<struct sigaction, kPassedOn.size()> previous{};
    for (std::size_t i = 0; i < kPassedOn.size(); ++i)
        sigaction(kPassedOn[i], &action, &previous[i]);

    const pid_t child = fork();
    if (child == 0) {
        for (std::size_t i = 0; i < kPassedOn.size(); ++i)
            sigaction(kPassedOn[i], &previous[i], nullptr);
        const int status = run();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        // The device has shut down; the parent alone tidies up, so the child leaves without running the
        // host process's static destructors a second time.
        std::_Exit(status);
    }
    int status = 0;
    if (child < 0) {
        std::cerr << "tapvane sim: cannot start the run: " << std::strerror(errno) << "\n";
        status = -1;
    } else {
        childProcess = child;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        childProcess = 0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
    for (std::size_t i = 0; i < kPassedOn.size(); ++i)
        sigaction(kPassedOn[i], &previous[i], nullptr);

    if (child < 0) return 2;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return kSignalStatusBase + signal;
    }
    return 2;
}

} // namespace tapvane::sim
