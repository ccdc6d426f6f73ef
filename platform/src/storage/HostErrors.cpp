/*
 * Translates the errno of a failed host call into a device error code, with several host causes
 * sharing one code and ERROR_ACCESS_DENIED for those not listed.
 */
#include "storage/HostErrors.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <cerrno>

namespace ce::storage {

DWORD errorFromErrno(int hostError) {
    switch (hostError) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // ReadFile and WriteFile test for EIO before they come here, since they can name a read or a
    // write fault.
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_ACCESS_DENIED; // EACCES, EPERM, EROFS, EISDIR, ELOOP, EBUSY ...
    }
}

} // namespace ce::storage
