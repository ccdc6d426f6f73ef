#include <ce/errors.h>

namespace {
// Each device thread is a host thread, so the last-error value is simply thread-local.
thread_local DWORD lastError = ERROR_SUCCESS;
} // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }
