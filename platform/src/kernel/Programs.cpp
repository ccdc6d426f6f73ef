/*
 * Keeps a list of registered programs and libraries with their instance handles, and starts device
 * processes from it. ShellExecuteEx sends a .LNK file through startShortcut and anything else
 * through resolveExecute, which finds a program or the opener of a document; both ways end in
 * startProgram, which binds the imports, creates the process and runs the entry point on its
 * thread. A file-wide mutex guards the list and the document types, and startProgram lets go of it
 * before it takes the kernel's state().mutex.
 */
#include "kernel/Programs.h"

#include "core/HandleTable.h"
#include "kernel/Loader.h"
#include "kernel/State.h"
#include "kernel/Threads.h"

#include <ce/errors.h>
#include <ce/registry.h>
#include <ce/shellexec.h>
#include <ce/shortcuts.h>
#include <ce/threads.h>

#include <map>
#include <mutex>
#include <vector>

namespace ce::kernel {
namespace {

// Instance handles look like the load addresses of modules: 64 KiB apart.
constexpr std::uintptr_t INSTANCE_STEP = 0x10000;
constexpr char16_t WINDOWS_FOLDER[] = u"\\Windows\\";

struct Module {
    std::u16string path;
    HINSTANCE instance = nullptr;
    ProgramEntry entry; // empty for a library
    // Neither the resources nor the import table is owned: whoever registers them keeps them
    // alive.
    const ModuleResources* resources = nullptr;
    std::span<const ImportedLibrary> imports;
};

std::mutex mutex;
// Built on the first call, so a registration made while another source file's globals are being
// constructed finds a live list. Use the reference only with the mutex held.
std::vector<Module>& modules() {
    static std::vector<Module> list;
    return list;
}
std::map<std::u16string, std::u16string>& documentTypes() {
    static std::map<std::u16string, std::u16string> map;
    return map;
}
// Not reset by clearPrograms, so a path registered again after it gets a new handle. The first
// handle is 0x10000, never null.
std::uintptr_t nextInstance = INSTANCE_STEP;

// Adds a module or, when the path is already there in whatever case, overwrites it in place and
// answers its old handle. The replacement is complete: registering a library at a program's path
// leaves the entry empty, and findProgram no longer finds it.
HINSTANCE registerModule(std::u16string path, ProgramEntry entry, const ModuleResources* resources,
                         std::span<const ImportedLibrary> imports) {
    std::lock_guard lock(mutex);
    for (auto& m : modules())
        if (equalsNoCase(m.path, path)) {
            m.path = std::move(path);
            m.entry = std::move(entry);
            m.resources = resources;
            m.imports = imports;
            return m.instance;
        }
    Module m;
    m.path = std::move(path);
    m.instance = reinterpret_cast<HINSTANCE>(nextInstance);
    nextInstance += INSTANCE_STEP;
    m.entry = std::move(entry);
    m.resources = resources;
    m.imports = imports;
    modules().push_back(std::move(m));
    return modules().back().instance;
}

// Answers a copy, so the caller can go on using it after the mutex is released, even if another
// thread registers or clears modules.
std::optional<Module> findProgram(const std::u16string& path) {
    std::lock_guard lock(mutex);
    for (const auto& m : modules())
        if (m.entry && equalsNoCase(m.path, path)) return m;
    return std::nullopt;
}

std::u16string fileNameOf(const std::u16string& path) {
    auto slash = path.find_last_of(u'\\');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Looks only behind the last backslash, so a dot in a folder name does not count. The dot is kept
// and the case folded: "\My.Docs\page.htm" gives ".HTM", "\My.Docs\page" an empty string.
std::u16string extensionOf(const std::u16string& path) {
    auto name = fileNameOf(path);
    auto dot = name.find_last_of(u'.');
    return dot == std::u16string::npos ? u"" : foldCase(name.substr(dot));
}

} // namespace

HINSTANCE registerProgram(std::u16string path, ProgramEntry entry, const ModuleResources* resources,
                          std::span<const ImportedLibrary> imports) {
    return registerModule(std::move(path), std::move(entry), resources, imports);
}

HINSTANCE registerLibrary(std::u16string path, const ModuleResources* resources) {
    return registerModule(std::move(path), {}, resources, {});
}

// Stores the key in the form extensionOf produces, so "htm" and ".Htm" share one entry. The
// program need not be registered yet, as its path is looked up when a document is opened.
void registerDocumentType(std::u16string extension, std::u16string programPath) {
    std::lock_guard lock(mutex);
    if (!extension.empty() && extension.front() != u'.') extension.insert(extension.begin(), u'.');
    documentTypes()[foldCase(extension)] = std::move(programPath);
}

void clearPrograms() {
    std::lock_guard lock(mutex);
    modules().clear();
    documentTypes().clear();
}

const ModuleResources* moduleResources(HINSTANCE instance) {
    std::lock_guard lock(mutex);
    for (const auto& m : modules())
        if (m.instance == instance) return m.resources;
    return nullptr;
}

std::optional<std::u16string> modulePath(HINSTANCE instance) {
    std::lock_guard lock(mutex);
    for (const auto& m : modules())
        if (m.instance == instance) return m.path;
    return std::nullopt;
}

// Spaces before the program and before the arguments are dropped, later ones stay: "\A b.exe" in
// quotes followed by two spaces and "x y" gives "\A b.exe" and "x y".
std::pair<std::u16string, std::u16string> splitCommandLine(const std::u16string& commandLine) {
    std::size_t i = 0;
    while (i < commandLine.size() && commandLine[i] == u' ') ++i;
    std::u16string program;
    if (i < commandLine.size() && commandLine[i] == u'"') {
        auto close = commandLine.find(u'"', i + 1);
        if (close == std::u16string::npos) close = commandLine.size();
        program = commandLine.substr(i + 1, close - i - 1);
        // With no closing quote the rest is the program and i ends one past the size, which is why
        // the length is checked again before the last substr.
        i = close + 1;
    } else {
        auto space = commandLine.find(u' ', i);
        if (space == std::u16string::npos) space = commandLine.size();
        program = commandLine.substr(i, space - i);
        i = space;
    }
    while (i < commandLine.size() && commandLine[i] == u' ') ++i;
    return {program, i < commandLine.size() ? commandLine.substr(i) : u""};
}

namespace {

// The shell's table of applications: a shortcut target ":NAME" starts the command line stored as the
// value "1" of the key NAME (colon included) under it.
constexpr char16_t SHELL_APPLICATIONS_KEY[] = u"Software\\Microsoft\\Shell\\Rai";

std::optional<std::u16string> shellApplication(const std::u16string& name) {
    HKEY table = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SHELL_APPLICATIONS_KEY, 0, 0, &table) != ERROR_SUCCESS) return std::nullopt;
    std::optional<std::u16string> commandLine;
    HKEY application = nullptr;
    if (RegOpenKeyExW(table, name.c_str(), 0, 0, &application) == ERROR_SUCCESS) {
        WCHAR value[MAX_PATH] = {};
        DWORD type = 0;
        // One character less than the buffer is offered, so the last one keeps its zero and the
        // text ends there even when the stored data has no terminator.
        DWORD bytes = sizeof(value) - sizeof(WCHAR);
        if (RegQueryValueExW(application, u"1", nullptr, &type, reinterpret_cast<LPBYTE>(value), &bytes) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            commandLine = std::u16string(value);
        RegCloseKey(application);
    }
    RegCloseKey(table);
    return commandLine;
}

} // namespace

LaunchResult startShortcut(const std::u16string& shortcutPath) {
    WCHAR target[MAX_PATH + 1];
    if (!SHGetShortcutTarget(shortcutPath.c_str(), target, static_cast<int>(std::size(target))))
        return {0, GetLastError()};
    auto [program, arguments] = splitCommandLine(target);
    // A target ":APP x" with the stored command line "\Windows\a.exe -s" starts "\Windows\a.exe"
    // with "-s x": stored arguments come first, the shortcut's follow. The table is consulted
    // once, so the stored command line has to name a registered path.
    if (!program.empty() && program.front() == u':') {
        auto commandLine = shellApplication(program);
        if (!commandLine) return {0, ERROR_FILE_NOT_FOUND};
        auto [application, own] = splitCommandLine(*commandLine);
        if (!arguments.empty()) own = own.empty() ? arguments : own + u" " + arguments;
        return startProgram(application, own);
    }
    return startProgram(program, arguments);
}

LaunchResult startProgram(const std::u16string& path, const std::u16string& commandLine) {
    auto program = findProgram(path);
    if (!program) return {0, ERROR_FILE_NOT_FOUND};
    std::vector<HINSTANCE> libraries;
    // Imports are bound before the kernel lock is taken, but a failure is reported only after the
    // boot check: a device that is not booted answers ERROR_INVALID_FUNCTION whatever the binding
    // gave.
    const ImportFailure refused = bindImports(program->path, program->imports, libraries);
    auto& s = state();
    std::lock_guard lk(s.mutex);
    if (!s.booted) return {0, ERROR_INVALID_FUNCTION};
    if (refused.error != 0) {
        if (tracing())
            addTrace("start refused: " + traceText(program->path) + " imports " + traceText(refused.library) +
                     (refused.proc.empty() ? "" : " " + traceText(refused.proc)) + " (error " +
                     std::to_string(refused.error) + ")");
        return {0, refused.error};
    }
    auto process = createProcess(program->path, program->instance);
    if (tracing())
        addTrace("start " + hex(process->id) + " \"" + traceText(program->path) + "\"" +
                 (commandLine.empty() ? "" : " " + traceText(commandLine)));
    // The lambda holds its own copies, because it can run after this function's locals are gone.
    // When attaching fails, the error becomes the process's exit code and neither the entry point
    // nor the detaching runs, though the caller still gets a process id.
    startThread(process, [entry = program->entry, instance = program->instance, commandLine, libraries]() -> DWORD {
        // The libraries attach on the process's own thread before its entry point, and detach after it.
        if (DWORD error = attachBoundLibraries(libraries)) return error;
        const auto code = static_cast<DWORD>(entry(instance, commandLine.c_str()));
        detachProcessLibraries();
        return code;
    });
    return {process->id, 0};
}

namespace {

// What ShellExecuteEx is asked to open, resolved into a program and its command line.
struct Resolved {
    std::u16string program;
    std::u16string commandLine;
};

std::optional<Resolved> resolveExecute(std::u16string file, std::u16string parameters) {
    // A bare name is looked for where the device keeps its own programs.
    if (file.find(u'\\') == std::u16string::npos) {
        auto inWindows = std::u16string(WINDOWS_FOLDER) + file;
        // The name changes only if a program is registered there; a bare document name goes on as
        // given.
        if (findProgram(inWindows)) file = inWindows;
    }
    if (findProgram(file)) return Resolved{file, parameters};
    std::u16string opener;
    {
        std::lock_guard lock(mutex);
        auto it = documentTypes().find(extensionOf(file));
        if (it != documentTypes().end()) opener = it->second;
    }
    if (opener.empty()) return std::nullopt;
    // The quotes keep a document path with spaces apart from the parameters when the opener splits
    // its command line.
    std::u16string commandLine = u"\"" + file + u"\"";
    if (!parameters.empty()) commandLine += u" " + parameters;
    return Resolved{opener, commandLine};
}

} // namespace
} // namespace ce::kernel

using namespace ce::kernel;

// Two values of cbSize are accepted, the device's structure size and the host's own; another is
// refused before the remaining fields are read.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
    if (info == nullptr || (info->cbSize != SHELLEXECUTEINFO_DEVICE_SIZE && info->cbSize != sizeof(SHELLEXECUTEINFO))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->lpFile == nullptr || *info->lpFile == 0) {
        info->hInstApp = SE_ERR_FNF;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    LaunchResult launched;
    if (extensionOf(info->lpFile) == u".LNK") {
        launched = startShortcut(info->lpFile);
    } else {
        auto resolved = resolveExecute(info->lpFile, fromWide(info->lpParameters));
        if (!resolved) {
            // A program that is not there, or a document that no program opens.
            info->hInstApp = extensionOf(info->lpFile) == u".EXE" ? SE_ERR_FNF : SE_ERR_NOASSOC;
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        launched = startProgram(resolved->program, resolved->commandLine);
    }
    if (launched.processId == 0) {
        info->hInstApp = SE_ERR_FNF;
        SetLastError(launched.error);
        return FALSE;
    }
    // hInstApp above 32 reports success, as on the device.
    info->hInstApp = reinterpret_cast<HINSTANCE>(42);
    if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0) {
        // startProgram locks this mutex itself, so it is taken here only once the launch has
        // returned.
        std::lock_guard lk(state().mutex);
        auto object = std::make_shared<ProcessObject>();
        object->process = state().processes.at(launched.processId);
        info->hProcess = ce::core::HandleTable::instance().insert(object);
    }
    return TRUE;
}

// A null name asks for the calling thread's own process, and answers null without setting an error
// when self() is null. Otherwise the name has to equal a full path or a file name with its
// extension, in whatever case, and the module registered first wins.
HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName == nullptr) {
        std::lock_guard lk(state().mutex);
        return self() != nullptr ? self()->process->instance : nullptr;
    }
    std::lock_guard lock(ce::kernel::mutex);
    std::u16string wanted = moduleName;
    for (const auto& m : modules())
        if (equalsNoCase(m.path, wanted) || equalsNoCase(fileNameOf(m.path), wanted)) return m.instance;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}
