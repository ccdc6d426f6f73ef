// The configuration program's settings reader on arbitrary file bytes.
#include "fuzz/shared/FuzzDevice.h"
#include "shared/SettingsFile.h"

namespace {

class NoService final : public tapvane::CommandSender {
public:
    LRESULT sendCommand(WPARAM, ULONG_PTR, DWORD, const void*) override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tapvane::fuzz::putInput(tapvane::fuzz::kInputPath, data, size);
    tapvane::Settings settings;
    settings.path = tapvane::fuzz::kInputPath;
    NoService service;
    tapvane::loadSettings(settings, service);
    return 0;
}
