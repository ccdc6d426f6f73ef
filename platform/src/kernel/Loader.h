#pragma once

#include <ce/libraries.h>
#include <ce/types.h>

#include <span>
#include <string>
#include <vector>

namespace ce::kernel {

// What refuses a program's start: the library or export it imports that is missing, and the error.
struct ImportFailure {
    DWORD error = 0;
    std::u16string library;
    std::u16string proc; // the export's name or "#<ordinal>"; empty when the library itself failed
};

// Loads every library a program imports into the host and fills each import slot, without attaching any
// process yet; the libraries are looked for beside the program, then in "\Windows\". On success `bound`
// holds one instance per library, in import order. The lock must not be held.
ImportFailure bindImports(const std::u16string& programPath, std::span<const ImportedLibrary> imports,
                          std::vector<HINSTANCE>& bound);

// On the new process's main thread, before its entry point: one load of each bound library for the
// process, attaching it. ERROR_DLL_INIT_FAILED when an attach failed, with the loads made so far undone.
DWORD attachBoundLibraries(const std::vector<HINSTANCE>& bound);
// When the process's entry point has returned: every load the process still holds is freed, newest
// first, detaching it from each library.
void detachProcessLibraries();
// On every boot: no process holds a library any more (process ids start again).
void forgetProcessLibraries();

} // namespace ce::kernel
