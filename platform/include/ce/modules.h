// Program modules: the executable path of the calling program or of a device process.
#pragma once

#include <ce/types.h>

namespace ce {
// A program's resources (dialog templates, menus, menu bars, strings), kept as data by the program itself.
struct ModuleResources;
} // namespace ce

// module NULL: the calling program. On the device a process id passed as the module names that process.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

// The instance handle of a loaded module by file name ("vela2003lib.dll"); NULL names the calling program.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
