// The interface of the picker library vela2003lib.dll: six functions exported by ordinal only. A program
// binds them through its import table (or LoadLibraryW and GetProcAddressW with the ordinal); nothing else
// of the library is visible to it.
#pragma once

#include "ui/StringArray.h"

#include <ce/types.h>

#include <cstdint>

namespace vela {

inline constexpr char16_t kPickerLibraryName[] = u"vela2003lib.dll";

enum PickerOrdinal : WORD {
    ORDINAL_PICK_FOLDER_TO_BUFFER = 1,
    ORDINAL_PICK_FOLDER = 2,
    ORDINAL_PICK_FILES_TO_BUFFER = 3,
    ORDINAL_PICK_FILES = 4,
    ORDINAL_PICK_PROGRAMS = 5,
    ORDINAL_PICK_PROGRAMS_TO_BUFFER = 6,
};

// The request of ordinals 3 and 4, laid out as on the device: seven 32-bit fields. The pointer fields
// (buffer, filter, initialFolder) hold tokens of <ce/pointer32.h> (0 for none), the owner a window handle's
// value.
struct FilePickRequest {
    std::uint32_t size;          // must be kFilePickRequestSize
    std::uint32_t owner;         // carried, not read: the dialog's owner is the thread's active window
    std::uint32_t reserved;      // not read; callers write 0
    std::uint32_t buffer;        // the caller's UTF-16 buffer; read by ordinal 3 only
    std::uint32_t bufferLength;  // its capacity in characters; read by ordinal 3 only
    std::uint32_t filter;        // one NUL-terminated wildcard pattern for files, or none for all files
    std::uint32_t initialFolder; // the folder shown first, or none for the root folder
};
inline constexpr std::uint32_t kFilePickRequestSize = 28;
static_assert(sizeof(FilePickRequest) == kFilePickRequestSize);

// The six functions' types, in ordinal order. String arguments of ordinal 2 are string objects (String).
using PickFolderToBufferProc = int (*)(const char16_t* initialFolder, char16_t* buffer, std::uint32_t capacity);
using PickFolderProc = bool (*)(const String* initialFolder, String* result);
using PickFilesToBufferProc = int (*)(FilePickRequest* request);
using PickFilesProc = int (*)(FilePickRequest* request, StringArray* result);
using PickProgramsProc = int (*)(std::int32_t multiSelect, StringArray* result);
using PickProgramsToBufferProc = int (*)(std::int32_t multiSelect, char16_t* buffer, std::uint32_t capacity);

} // namespace vela
