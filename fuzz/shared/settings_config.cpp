// The configuration program's settings reader on arbitrary file bytes.
#include "fuzz/shared/FuzzDevice.h"
#include "shared/SettingsFile.h"
#include "ui/Exception.h"

namespace {

class NoService final : public tapvane::CommandSender {
public:
    LRESULT sendCommand(WPARAM, ULONG_PTR, DWORD, const void*) override { return 0; }
};

// The reader's reports are built in full; no device runs here to show them.
int noBox(HWND, LPCWSTR, LPCWSTR, UINT) {
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tapvane::fuzz::putInput(tapvane::fuzz::kInputPath, data, size);
    static const bool boxless = (vela::setReportBox(noBox), true);
    (void)boxless;
    tapvane::Settings settings;
    settings.path = tapvane::fuzz::kInputPath;
    NoService service;
    tapvane::loadSettings(settings, service);
    return 0;
}
