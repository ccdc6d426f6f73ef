/*
 * Describes one import by ordinal and gives the loader a slot for the bound address, which is read
 * back as a typed pointer.
 */
#include "config/PickerImport.h"

namespace tapvane::config {
namespace {

FARPROC pickProgramsSlot = nullptr;

const ce::ImportedProc kPickerProcs[] = {{vela::ORDINAL_PICK_PROGRAMS, nullptr, &pickProgramsSlot}};
// The 1 is the length of kPickerProcs.
const ce::ImportedLibrary kImports[] = {{vela::kPickerLibraryName, kPickerProcs, 1}};

} // namespace

std::span<const ce::ImportedLibrary> configImports() { return kImports; }

vela::PickProgramsProc importedPickPrograms() { return reinterpret_cast<vela::PickProgramsProc>(pickProgramsSlot); }

} // namespace tapvane::config
