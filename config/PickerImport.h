// The configuration program's import of the picker library: ordinal 5 (PickPrograms) of vela2003lib.dll,
// bound by the device's loader when the program's process starts. Without the library beside the
// program, or without the ordinal in it, the program does not start.
#pragma once

#include "pickers/PickerLibrary.h"

#include <ce/libraries.h>

#include <span>

namespace tapvane::config {

// The program's import table, for its registration with the device.
std::span<const ce::ImportedLibrary> configImports();
// The bound PickPrograms; nullptr only before the loader has bound the imports.
vela::PickProgramsProc importedPickPrograms();

} // namespace tapvane::config
