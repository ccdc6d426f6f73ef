#pragma once

#include <ce/libraries.h>
#include <ce/modules.h>
#include <ce/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace ce::kernel {

// A program's entry point: its instance handle and the command line it was started with (the text after
// the program's path); its answer is the process's exit code.
using ProgramEntry = std::function<int(HINSTANCE instance, LPCWSTR commandLine)>;

// Programs and libraries are registered by their executable path, before or after boot, and keep their
// instance handle for the life of the host process. Registering a path again replaces its entry and
// resources and keeps its handle. A program's imports are bound when its process starts: a library or
// export that is missing refuses the start, as the device's loader does.
HINSTANCE registerProgram(std::u16string path, ProgramEntry entry, const ModuleResources* resources = nullptr,
                          std::span<const ImportedLibrary> imports = {});
HINSTANCE registerLibrary(std::u16string path, const ModuleResources* resources = nullptr);
// Documents with this extension (".htm", without regard to case) open in the program at programPath.
void registerDocumentType(std::u16string extension, std::u16string programPath);
// Forgets every program, library and document type (tests).
void clearPrograms();

// The resources attached to a program's or library's instance handle, or nullptr.
const ModuleResources* moduleResources(HINSTANCE instance);
std::optional<std::u16string> modulePath(HINSTANCE instance);

struct LaunchResult {
    DWORD processId = 0;
    DWORD error = 0;
};
// Starts the program at path (matched without regard to case) as a new device process. The lock must
// not be held.
LaunchResult startProgram(const std::u16string& path, const std::u16string& commandLine);
// Starts what a shortcut file names: its target command line's program with the rest as arguments.
LaunchResult startShortcut(const std::u16string& shortcutPath);
// Splits a command line into the program (quoted or up to the first space) and its arguments.
std::pair<std::u16string, std::u16string> splitCommandLine(const std::u16string& commandLine);

} // namespace ce::kernel
