// Device libraries: loading and freeing them, their exports by ordinal (and by name where a library has
// names), process attach and detach, and the import tables through which the loader binds a program to
// its libraries when the program's process starts.
//
// A device library is a host shared library stored at its device path. It describes itself to the loader
// through one function of C linkage, CeLibraryImage, answering a LibraryImage: its entry point, its export
// table and its resources. The loader maps each distinct library file once for the life of the host
// process, so that window procedures and string managers that the library handed out stay valid after the
// last FreeLibrary; attach and detach still follow each device process's own loads and frees.
#pragma once

#include <ce/resources.h>
#include <ce/types.h>

// An export's address, cast to its real type by whoever calls it.
using FARPROC = void (*)();

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
// A library's entry point; an attach answered FALSE fails the load.
using DLLMAIN = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace ce {

struct LibraryExport {
    WORD ordinal = 0;
    LPCWSTR name = nullptr; // nullptr: exported by ordinal only
    FARPROC proc = nullptr;
};

inline constexpr DWORD LIBRARY_IMAGE_VERSION = 1;

struct LibraryImage {
    DWORD version = LIBRARY_IMAGE_VERSION;
    DLLMAIN entry = nullptr; // may be nullptr
    const LibraryExport* exports = nullptr;
    DWORD exportCount = 0;
    const ModuleResources* resources = nullptr; // may be nullptr
};

// The one symbol a device library defines, with C linkage and default visibility.
inline constexpr char LIBRARY_IMAGE_SYMBOL[] = "CeLibraryImage";
using LibraryImageFunction = const LibraryImage* (*)();

// One entry of a program's import table: the ordinal (or, with a name, the name) it needs, and the slot the
// loader fills with the export's address before the program's entry point runs.
struct ImportedProc {
    WORD ordinal = 0;
    LPCWSTR name = nullptr;
    FARPROC* slot = nullptr;
};

// The procedures a program imports from one library, named by its file name ("vela2003lib.dll"). As on
// the device, the library is looked for in the program's own folder, then in "\Windows\".
struct ImportedLibrary {
    LPCWSTR fileName = nullptr;
    const ImportedProc* procs = nullptr;
    DWORD procCount = 0;
};

} // namespace ce

// Loads a library by device path or by file name (looked for in the calling program's folder, then in
// "\Windows\"): ERROR_MOD_NOT_FOUND when there is no such file, ERROR_BAD_EXE_FORMAT when it is no
// library, ERROR_DLL_INIT_FAILED when its attach failed. Each load by a process counts; the first one
// attaches the process.
HMODULE LoadLibraryW(LPCWSTR fileName);
// The last free by a process detaches it; ERROR_INVALID_HANDLE for a module the process has not loaded.
BOOL FreeLibrary(HMODULE module);
// By ordinal (MAKEINTRESOURCEW(n)) or by name; ERROR_PROC_NOT_FOUND when the library has no such export.
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
