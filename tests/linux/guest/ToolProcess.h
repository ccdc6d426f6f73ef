// `tapvane keyboard` as the guest runs it: a child process whose standard error the guest reads line by
// line while it runs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tapvane::guest {

class ToolProcess {
public:
    // Starts the program with its arguments, as the user `asUser` (user and group) when given; throws
    // std::runtime_error when it cannot.
    explicit ToolProcess(const std::vector<std::string>& argv, std::optional<uid_t> asUser = std::nullopt);
    ~ToolProcess(); // a child still running is killed
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Waits up to `wait` for a line of standard error that starts with `prefix`.
    bool waitForLine(std::string_view prefix, std::chrono::milliseconds wait);
    // Waits up to `wait` for a line that holds `part`.
    bool waitForLineWith(std::string_view part, std::chrono::milliseconds wait);
    void signal(int number);
    // The exit status once the process has ended within `wait`: its code, or 128 + the signal that ended it.
    std::optional<int> wait(std::chrono::milliseconds wait);
    std::vector<std::string> lines();

private:
    template <class Match>
    bool waitFor(Match match, std::chrono::milliseconds wait);
    void readErrors(int fd);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

} // namespace tapvane::guest
