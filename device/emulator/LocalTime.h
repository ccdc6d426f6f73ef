// The host's clock as the emulator shows and records it: the local time now, in a strftime format.
#pragma once

#include <ctime>
#include <string>

namespace tapvane::emulator {

inline std::string localTimeNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

} // namespace tapvane::emulator
