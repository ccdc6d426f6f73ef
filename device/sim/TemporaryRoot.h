// The temporary device root of a `tapvane sim` run without --device: made before the device boots and gone
// when the run ends, however it ends.
#pragma once

#include <filesystem>
#include <functional>

namespace tapvane::sim {

class TemporaryRoot {
public:
    // Makes a new empty folder in the host's temporary folder; path() is empty when it cannot.
    TemporaryRoot();
    ~TemporaryRoot();
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Runs `run` in a child process and removes the folder once the child has ended: by returning, by a
    // crash, or by a signal sent to either process (SIGINT, SIGTERM, SIGHUP and SIGQUIT sent to this one
    // are passed on to the child). Answers the child's exit status; a child ended by a signal ends this
    // process by the same signal once the folder is gone.
    int runGuarded(const std::function<int()>& run);

private:
    std::filesystem::path path_;
};

} // namespace tapvane::sim
