// The service's settings readers on arbitrary file bytes: start-up and the reload of the list.
#include "fuzz/shared/FuzzDevice.h"
#include "shared/ServiceSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tapvane::fuzz::putInput(tapvane::fuzz::kInputPath, data, size);
    tapvane::SettingsRecord record;
    tapvane::ServiceExceptionList exceptions;
    tapvane::loadSettingsFile(record, exceptions, tapvane::fuzz::kInputPath);
    const std::size_t atStart = exceptions.paths.size();
    if (tapvane::reloadExceptions(exceptions, tapvane::fuzz::kInputPath) !=
        tapvane::ExceptionsReload::Reloaded) {
        __builtin_trap();
    }
    // Both read the same list from the same bytes.
    if (record.version == tapvane::kSettingsVersion && exceptions.paths.size() != atStart) __builtin_trap();
    return 0;
}
