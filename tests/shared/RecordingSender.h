#pragma once

#include "shared/Commands.h"

#include <cstdint>
#include <vector>

namespace tapvane::test {

struct SentCommand {
    WPARAM wParam;
    ULONG_PTR code;
    std::vector<std::uint8_t> payload;
    friend bool operator==(const SentCommand&, const SentCommand&) = default;
};

// Stands for the service window: records every command, copying its payload as the service would.
class RecordingSender final : public CommandSender {
public:
    LRESULT sendCommand(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        sent.push_back({wParam, code,
                        bytes == nullptr ? std::vector<std::uint8_t>{}
                                         : std::vector<std::uint8_t>(bytes, bytes + size)});
        return 0;
    }
    std::vector<SentCommand> sent;
};

} // namespace tapvane::test
