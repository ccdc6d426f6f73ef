/*
 * Runs a child program and collects its standard error while the caller goes on. The constructor
 * forks with a pipe as the child's standard error and starts a thread that cuts what arrives into
 * lines; the waiting calls search those lines under the mutex. The exit status is polled for on
 * the caller's side, outside that mutex, and kept once known.
 */
#include "tests/linux/guest/ToolProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tapvane::guest {
namespace {

constexpr auto kWaitStep = std::chrono::milliseconds(5);

} // namespace

ToolProcess::ToolProcess(const std::vector<std::string>& argv, std::optional<uid_t> asUser) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
        // The copy made by dup2 lacks close-on-exec, so it outlives execv, while both ends from
        // pipe2 close there.
        dup2(pipeFds[1], STDERR_FILENO);
        // The groups go first: after setuid the process no longer has the right to change them.
        if (asUser && (setgroups(0, nullptr) != 0 || setgid(*asUser) != 0 || setuid(*asUser) != 0)) {
            dprintf(STDERR_FILENO, "cannot become user %u: %s\n", static_cast<unsigned>(*asUser),
                    std::strerror(errno));
            _exit(127);
        }
        execv(args[0], args.data());
        dprintf(STDERR_FILENO, "cannot start %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    // While the parent held a write end, the reader would never see end of file and the
    // destructor's join would hang.
    close(pipeFds[1]);
    reader_ = std::thread([this, fd = pipeFds[0]] { readErrors(fd); });
}

ToolProcess::~ToolProcess() {
    if (!status_ && !wait(std::chrono::milliseconds(0))) {
        kill(pid_, SIGKILL);
        wait(std::chrono::seconds(5));
    }
    if (reader_.joinable()) reader_.join();
}

void ToolProcess::readErrors(int fd) {
    // Carries a line cut by a read: "ab" and then "c\nd" give the line "abc" and keep "d".
    std::string pending;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            changed_.notify_all();
        }
    }
    close(fd);
    std::lock_guard lock(mutex_);
    if (!pending.empty()) lines_.push_back(pending);
    changed_.notify_all();
}

template <class Match>
bool ToolProcess::waitFor(Match match, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // The lines already read are searched before any sleep, so one that came before the call
    // counts too.
    return changed_.wait_for(lock, wait, [&] {
        for (const auto& line : lines_)
            if (match(line)) return true;
        return false;
    });
}

bool ToolProcess::waitForLine(std::string_view prefix, std::chrono::milliseconds wait) {
    return waitFor([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, wait);
}

bool ToolProcess::waitForLineWith(std::string_view part, std::chrono::milliseconds wait) {
    return waitFor([&](const std::string& line) { return line.find(part) != std::string::npos; }, wait);
}

void ToolProcess::signal(int number) {
    // Once the child is reaped, its process number may belong to another process.
    if (!status_) kill(pid_, number);
}

// A wait of 0 looks just once. A child ended by SIGKILL (9) gives 128 + 9 = 137.
std::optional<int> ToolProcess::wait(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!status_) {
        int raw = 0;
        const pid_t got = waitpid(pid_, &raw, WNOHANG);
        if (got == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        else if (std::chrono::steady_clock::now() >= until)
            break;
        else
            std::this_thread::sleep_for(kWaitStep);
    }
    return status_;
}

std::vector<std::string> ToolProcess::lines() {
    std::lock_guard lock(mutex_);
    return lines_;
}

} // namespace tapvane::guest
