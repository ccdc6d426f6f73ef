#include "device/tools/HostFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tapvane::tools {
namespace {

// Reads an open descriptor to its end. The stream library would throw from deep inside its buffer on a
// read error (EIO, EISDIR), so the descriptor is read directly.
std::optional<std::string> readAll(int fd, std::string& fault) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        fault = "is a folder, not a file";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return bytes;
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            fault = std::strerror(errno);
            return std::nullopt;
        }
    }
}

} // namespace

std::optional<std::string> readHostFile(const std::filesystem::path& path, std::string& fault) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fault = std::strerror(errno);
        return std::nullopt;
    }
    auto bytes = readAll(fd, fault);
    ::close(fd);
    return bytes;
}

std::optional<std::string> readStandardInput(std::string& fault) {
    return readAll(STDIN_FILENO, fault);
}

} // namespace tapvane::tools
