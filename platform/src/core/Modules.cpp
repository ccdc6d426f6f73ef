/*
 * Answers GetModuleFileNameW through the installed resolver or, without one, from a single stored
 * path that stands for the null module.
 */
#include "core/Modules.h"

#include <ce/errors.h>
#include <ce/modules.h>

#include <algorithm>
#include <mutex>

namespace ce::core {
namespace {
std::mutex mutex;
ModulePathResolver resolver;
std::u16string currentPath;
} // namespace

void setModulePathResolver(ModulePathResolver r) {
    std::lock_guard lock(mutex);
    resolver = std::move(r);
}

void setCurrentModulePath(std::u16string path) {
    std::lock_guard lock(mutex);
    currentPath = std::move(path);
}

static std::optional<std::u16string> resolve(HMODULE module) {
    std::lock_guard lock(mutex);
    // The resolver runs with this mutex held, so it must not call either setter.
    if (resolver) return resolver(module);
    if (module == nullptr) return currentPath;
    return std::nullopt;
}

} // namespace ce::core

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    auto path = ce::core::resolve(module);
    if (!path) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (size == 0 || fileName == nullptr) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // As on the device: the name is cut to the buffer, always terminated, and the count excludes the zero.
    DWORD n = std::min<DWORD>(static_cast<DWORD>(path->size()), size - 1);
    std::copy_n(path->data(), n, fileName);
    fileName[n] = 0;
    // With size 5 and a path of 9 units, four units and the zero are written, and 4 is returned
    // with this error set.
    if (n < path->size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return n;
}
