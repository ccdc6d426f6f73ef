#include "device/programs/Programs.h"

#include "device/programs/home/HomeScreen.h"

#include <ce/modules.h>

#include <mutex>
#include <string>

namespace tapvane::programs {

void registerDevicePrograms() {
    static std::once_flag once;
    std::call_once(once, [] { home::registerHomeProgram(); });
}

bool isRegistered(std::u16string_view path) {
    const std::u16string terminated(path);
    return GetModuleHandleW(terminated.c_str()) != nullptr;
}

} // namespace tapvane::programs
