// The library's six exports, as the library itself calls them: the programs picker's "Browse..." runs
// PickFiles (ordinal 4) inside its own modal loop.
#pragma once

#include "pickers/PickerLibrary.h"

#include <ce/libraries.h>

namespace vela {

int PickFolderToBuffer(const char16_t* initialFolder, char16_t* buffer, std::uint32_t capacity);
bool PickFolder(const String* initialFolder, String* result);
int PickFilesToBuffer(FilePickRequest* request);
int PickFiles(FilePickRequest* request, StringArray* result);
int PickPrograms(std::int32_t multiSelect, StringArray* result);
int PickProgramsToBuffer(std::int32_t multiSelect, char16_t* buffer, std::uint32_t capacity);

// What the device's loader reads of the library: its entry point, the export table and the resources.
const ce::LibraryImage& PickerLibraryImage();

} // namespace vela
