// Program modules: the executable path of the calling program or of a device process.
#pragma once

#include <ce/types.h>

// module NULL: the calling program. On the device a process id passed as the module names that process.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
