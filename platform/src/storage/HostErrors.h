#pragma once

#include <ce/types.h>

namespace ce::storage {

// The device's error code for a failed host call, from its errno.
DWORD errorFromErrno(int hostError);

} // namespace ce::storage
