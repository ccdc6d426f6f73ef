// The device's library loader. A library file is read through the device's own file calls, copied into an
// anonymous host file and mapped from there, so that what runs is exactly what the device file held when
// it was loaded and no host path outside the device root is ever opened. Files with the same bytes share
// one mapping: the device image puts the same library into every device root a host process boots.
#include "kernel/Loader.h"

#include "kernel/Programs.h"
#include "kernel/State.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/modules.h>
#include <ce/threads.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace ce::kernel {
namespace {

constexpr char16_t WINDOWS_FOLDER[] = u"\\Windows\\";
constexpr DWORD READ_CHUNK = 1 << 16;

// One library file mapped into the host. Mappings are never undone: a window procedure or string manager
// of the library may outlive its last FreeLibrary in the host's tables.
struct HostImage {
    std::size_t digest = 0;
    std::size_t size = 0;
    int fd = -1; // the anonymous file the mapping came from, kept open so that its name stays unique
    void* handle = nullptr;
    const LibraryImage* image = nullptr;
};

// One device process's loads of one library.
struct ProcessLoad {
    DWORD process = 0;
    HINSTANCE instance = nullptr;
    int count = 0;
};

std::mutex mutex; // the tables below
std::vector<std::unique_ptr<HostImage>>& images() {
    static std::vector<std::unique_ptr<HostImage>> list;
    return list;
}
std::map<HINSTANCE, const HostImage*>& instances() {
    static std::map<HINSTANCE, const HostImage*> map;
    return map;
}
std::vector<ProcessLoad>& loads() { // in the order of each process's first load
    static std::vector<ProcessLoad> list;
    return list;
}
// Mapping runs the library's static initialisers, which may themselves load libraries.
std::recursive_mutex mappingMutex;

std::u16string folderOf(const std::u16string& path) {
    auto slash = path.find_last_of(u'\\');
    return slash == std::u16string::npos ? std::u16string(u"\\") : path.substr(0, slash + 1);
}

// The path of the file, its name spelled as stored, when it is a file.
std::optional<std::u16string> existingFile(const std::u16string& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    return folderOf(path) + found.cFileName;
}

// The device path of a library: a path as given; a bare file name beside the program, then in \Windows\.
std::optional<std::u16string> findLibrary(const std::u16string& fileName, const std::u16string& programPath) {
    // A search pattern names no one file.
    if (fileName.find_first_of(u"*?") != std::u16string::npos) return std::nullopt;
    if (fileName.find(u'\\') != std::u16string::npos) return existingFile(fileName);
    for (const auto& candidate : {folderOf(programPath) + fileName, std::u16string(WINDOWS_FOLDER) + fileName})
        if (auto path = existingFile(candidate)) return path;
    return std::nullopt;
}

std::optional<std::string> readDeviceFile(const std::u16string& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    std::string chunk(READ_CHUNK, '\0');
    DWORD read = 0;
    bool ok = true;
    while ((ok = ReadFile(file, chunk.data(), READ_CHUNK, &read, nullptr) != FALSE) && read > 0)
        bytes.append(chunk.data(), read);
    CloseHandle(file);
    if (!ok) return std::nullopt;
    return bytes;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Maps the library's bytes, or finds the mapping of a file with the same bytes; nullptr when the bytes are
// no library of this device.
const HostImage* mapImage(const std::string& bytes) {
    std::lock_guard mapping(mappingMutex);
    const std::size_t digest = std::hash<std::string>{}(bytes);
    {
        std::lock_guard lock(mutex);
        for (const auto& image : images())
            if (image->digest == digest && image->size == bytes.size()) return image.get();
    }
    auto image = std::make_unique<HostImage>();
    image->digest = digest;
    image->size = bytes.size();
    image->fd = memfd_create("device-library", MFD_CLOEXEC);
    if (image->fd < 0) return nullptr;
    if (!writeAll(image->fd, bytes)) {
        ::close(image->fd);
        return nullptr;
    }
    const std::string name = "/proc/self/fd/" + std::to_string(image->fd);
    image->handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (image->handle != nullptr) {
        auto describe = reinterpret_cast<LibraryImageFunction>(dlsym(image->handle, LIBRARY_IMAGE_SYMBOL));
        image->image = describe != nullptr ? describe() : nullptr;
    }
    if (image->image == nullptr || image->image->version != LIBRARY_IMAGE_VERSION) {
        // Not a device library: nothing of it is kept (a host library without the symbol is unmapped again).
        if (image->handle != nullptr) dlclose(image->handle);
        ::close(image->fd);
        return nullptr;
    }
    std::lock_guard lock(mutex);
    images().push_back(std::move(image));
    return images().back().get();
}

// The library at a device path in the host, registered as a module of the device; 0 or the error.
DWORD loadImage(const std::u16string& path, HINSTANCE& instance) {
    auto bytes = readDeviceFile(path);
    if (!bytes) return GetLastError() == ERROR_SUCCESS ? ERROR_MOD_NOT_FOUND : GetLastError();
    const HostImage* image = mapImage(*bytes);
    if (image == nullptr) return ERROR_BAD_EXE_FORMAT;
    instance = registerLibrary(path, image->image->resources);
    std::lock_guard lock(mutex);
    instances()[instance] = image;
    return 0;
}

const HostImage* imageOf(HINSTANCE instance) {
    auto it = instances().find(instance);
    return it == instances().end() ? nullptr : it->second;
}

FARPROC findExport(const LibraryImage& image, WORD ordinal, LPCWSTR name) {
    for (DWORD i = 0; i < image.exportCount; ++i) {
        const LibraryExport& e = image.exports[i];
        bool match = name != nullptr ? e.name != nullptr && std::u16string_view(e.name) == name : e.ordinal == ordinal;
        if (match) return e.proc;
    }
    return nullptr;
}

std::vector<ProcessLoad>::iterator findLoad(DWORD process, HINSTANCE instance) {
    auto& list = loads();
    return std::find_if(list.begin(), list.end(),
                        [&](const ProcessLoad& l) { return l.process == process && l.instance == instance; });
}

// One more load of the library by the calling process; the first attaches it. 0 or the error.
DWORD attach(HINSTANCE instance) {
    const DWORD process = GetCurrentProcessId();
    DLLMAIN entry = nullptr;
    {
        std::lock_guard lock(mutex);
        const HostImage* image = imageOf(instance);
        if (image == nullptr) return ERROR_INVALID_HANDLE;
        auto it = findLoad(process, instance);
        if (it != loads().end()) {
            ++it->count;
            return 0;
        }
        loads().push_back({process, instance, 1});
        entry = image->image->entry;
    }
    if (entry == nullptr || entry(instance, DLL_PROCESS_ATTACH, nullptr)) return 0;
    std::lock_guard lock(mutex);
    if (auto it = findLoad(process, instance); it != loads().end()) loads().erase(it);
    return ERROR_DLL_INIT_FAILED;
}

void callDetach(HINSTANCE instance) {
    DLLMAIN entry = nullptr;
    {
        std::lock_guard lock(mutex);
        if (const HostImage* image = imageOf(instance)) entry = image->image->entry;
    }
    if (entry != nullptr) entry(instance, DLL_PROCESS_DETACH, nullptr);
}

std::u16string procLabel(const ImportedProc& proc) {
    if (proc.name != nullptr) return proc.name;
    std::string number = "#" + std::to_string(proc.ordinal);
    return std::u16string(number.begin(), number.end());
}

} // namespace

ImportFailure bindImports(const std::u16string& programPath, std::span<const ImportedLibrary> imports,
                          std::vector<HINSTANCE>& bound) {
    bound.clear();
    for (const ImportedLibrary& library : imports) {
        const std::u16string fileName = library.fileName != nullptr ? library.fileName : u"";
        auto path = findLibrary(fileName, programPath);
        if (!path) return {ERROR_MOD_NOT_FOUND, fileName, {}};
        HINSTANCE instance = nullptr;
        if (DWORD error = loadImage(*path, instance)) return {error, fileName, {}};
        const LibraryImage* image = nullptr;
        {
            std::lock_guard lock(mutex);
            image = imageOf(instance)->image;
        }
        for (DWORD i = 0; i < library.procCount; ++i) {
            const ImportedProc& proc = library.procs[i];
            FARPROC address = findExport(*image, proc.ordinal, proc.name);
            if (address == nullptr) return {ERROR_PROC_NOT_FOUND, fileName, procLabel(proc)};
            *proc.slot = address;
        }
        bound.push_back(instance);
    }
    return {};
}

DWORD attachBoundLibraries(const std::vector<HINSTANCE>& bound) {
    for (std::size_t i = 0; i < bound.size(); ++i) {
        if (DWORD error = attach(bound[i])) {
            while (i-- > 0) FreeLibrary(bound[i]);
            return error;
        }
    }
    return 0;
}

void detachProcessLibraries() {
    const DWORD process = GetCurrentProcessId();
    for (;;) {
        HINSTANCE instance = nullptr;
        {
            std::lock_guard lock(mutex);
            auto& list = loads();
            auto it = std::find_if(list.rbegin(), list.rend(), [&](const ProcessLoad& l) { return l.process == process; });
            if (it == list.rend()) return;
            instance = it->instance;
            list.erase(std::next(it).base());
        }
        callDetach(instance);
    }
}

void forgetProcessLibraries() {
    std::lock_guard lock(mutex);
    loads().clear();
}

} // namespace ce::kernel

using namespace ce::kernel;

HMODULE LoadLibraryW(LPCWSTR fileName) {
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    WCHAR program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    auto path = findLibrary(fileName, program);
    if (!path) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // A library the process holds already is counted again, not read again.
    HINSTANCE instance = GetModuleHandleW(path->c_str());
    {
        std::lock_guard lock(ce::kernel::mutex);
        if (instance != nullptr && findLoad(GetCurrentProcessId(), instance) == loads().end()) instance = nullptr;
    }
    if (instance == nullptr) {
        if (DWORD error = loadImage(*path, instance)) {
            SetLastError(error);
            return nullptr;
        }
    }
    if (DWORD error = attach(instance)) {
        SetLastError(error);
        return nullptr;
    }
    return instance;
}

BOOL FreeLibrary(HMODULE module) {
    const DWORD process = GetCurrentProcessId();
    {
        std::lock_guard lock(ce::kernel::mutex);
        auto it = findLoad(process, module);
        if (it == loads().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--it->count > 0) return TRUE;
        loads().erase(it);
    }
    callDetach(module);
    return TRUE;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
    const ce::LibraryImage* image = nullptr;
    {
        std::lock_guard lock(ce::kernel::mutex);
        if (const HostImage* host = imageOf(module)) image = host->image;
    }
    if (image == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    FARPROC proc = procName == nullptr ? nullptr
                   : IS_INTRESOURCE(procName)
                       ? findExport(*image, static_cast<WORD>(reinterpret_cast<std::uintptr_t>(procName)), nullptr)
                       : findExport(*image, 0, procName);
    if (proc == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
}
