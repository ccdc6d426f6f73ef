// The service's side of the settings file: reading record and list at start, re-reading the list on
// request, and writing the record back after a cursor-mode change. It reports nothing.
#pragma once

#include "shared/ServiceExceptionList.h"
#include "shared/ServiceFile.h"
#include "shared/SettingsRecord.h"

#include <string>
#include <string_view>

namespace tapvane {

// "TapvaneLite.dat" beside the service's executable.
std::u16string serviceSettingsPath();

// Reads the record and, for a version-2 record, the exception list. A file that cannot be opened changes
// nothing and answers false; one that ends early keeps the values read so far.
bool loadSettingsFile(SettingsRecord& record, ServiceExceptionList& exceptions, std::u16string_view path);
// The same from a file already open.
void loadSettingsFile(SettingsRecord& record, ServiceExceptionList& exceptions, ServiceFile& file);

enum class ExceptionsReload {
    Unchanged, // the file could not be opened: the list is as it was
    Reloaded,  // the list is what the file holds now
};
// Re-reads the exception list. On Reloaded the service host must also forget the engine's last focus window
// and process (lastFocusWindow and lastProcess become 0), so that the next key-down tests the focused
// application against the new list.
[[nodiscard]] ExceptionsReload reloadExceptions(ServiceExceptionList& exceptions, std::u16string_view path);

// Writes the 48 bytes of the record at the start of the file, leaving the list after it alone; false when the
// file could not be opened or written, or is of a later version, whose record is not the service's to change.
bool saveRecord(const SettingsRecord& record, std::u16string_view path);

} // namespace tapvane
