// The six exports by ordinal, the library's entry point and its description for the device's loader.
// Each export builds its dialog on its own stack, runs it modally over the calling thread's active
// window and destroys it before returning.
#include "pickers/Exports.h"

#include "pickers/OpenFileDialog.h"
#include "pickers/OpenFolderDialog.h"
#include "pickers/PickerResources.h"
#include "pickers/ProgramsDialog.h"

#include <ce/errors.h>
#include <ce/libraries.h>
#include <ce/pointer32.h>

#include <algorithm>

namespace vela {
namespace {

// The text or buffer a 32-bit pointer field names; false for a value that names no live address.
template <class T>
bool addressOf(std::uint32_t field, T*& address) {
    address = static_cast<T*>(AddressFromPtr32(field));
    return field == 0 || address != nullptr;
}

// Copies texts one after another into the caller's buffer, each with its own NUL and none after the last.
// On a text that does not fit: the buffer's first character NUL, ERROR_INSUFFICIENT_BUFFER, false.
bool copyAll(const StringArray& texts, std::int32_t count, char16_t* buffer, std::uint32_t capacity) {
    std::uint64_t used = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::u16string_view text = texts.view(i);
        if (used + text.size() + 1 > capacity) {
            if (buffer != nullptr && capacity > 0) buffer[0] = 0;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return false;
        }
        std::copy(text.begin(), text.end(), buffer + used);
        buffer[used + text.size()] = 0;
        used += text.size() + 1;
    }
    return true;
}

BOOL entry(HINSTANCE instance, DWORD reason, LPVOID) {
    // The instance names the library's own resources: its dialogs, softkey bar and strings.
    if (reason == DLL_PROCESS_ATTACH) SetPickerInstance(instance);
    return TRUE;
}

} // namespace

bool PickFolder(const String* initialFolder, String* result) {
    // Without a string to put the choice in there is nothing to pick for: no dialog.
    if (result == nullptr) return false;
    OpenFolderDialog dialog(initialFolder != nullptr ? *initialFolder : String(), *result);
    return dialog.RunPicker() == 1;
}

int PickFolderToBuffer(const char16_t* initialFolder, char16_t* buffer, std::uint32_t capacity) {
    const String initial(initialFolder != nullptr ? initialFolder : u"");
    String chosen;
    if (!PickFolder(&initial, &chosen) || chosen.isEmpty() || static_cast<std::uint32_t>(chosen.length()) >= capacity ||
        buffer == nullptr)
        return 0;
    std::copy_n(chosen.c_str(), chosen.length() + 1, buffer);
    return 1;
}

int PickFiles(FilePickRequest* request, StringArray* result) {
    const char16_t* filter = nullptr;
    const char16_t* initialFolder = nullptr;
    if (request == nullptr || request->size != kFilePickRequestSize || result == nullptr ||
        !addressOf(request->filter, filter) || !addressOf(request->initialFolder, initialFolder)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    OpenFileDialog dialog(filter, initialFolder, *result);
    const INT_PTR code = dialog.RunPicker();
    SetLastError(0);
    return static_cast<int>(code);
}

int PickFilesToBuffer(FilePickRequest* request) {
    // A buffer field that names no live address could take no choice: it is refused before the dialog
    // opens, as PickFiles refuses the text fields, rather than after the user has chosen.
    char16_t* buffer = nullptr;
    if (request != nullptr && !addressOf(request->buffer, buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    StringArray chosen;
    const int code = PickFiles(request, &chosen);
    if (code == 0 && GetLastError() == ERROR_INVALID_PARAMETER) return 0;
    // Without a buffer (field 0) there is no room at all.
    const std::uint32_t capacity = buffer != nullptr ? request->bufferLength : 0;
    if (!copyAll(chosen, std::clamp<std::int32_t>(code, 0, chosen.count), buffer, capacity)) return 0;
    return code;
}

int PickPrograms(std::int32_t multiSelect, StringArray* result) {
    // Without an array to append the choices to, the dialog is not made, as when it cannot be created.
    if (result == nullptr) return -1;
    ProgramsDialog dialog(multiSelect, *result);
    return static_cast<int>(dialog.RunPicker());
}

int PickProgramsToBuffer(std::int32_t multiSelect, char16_t* buffer, std::uint32_t capacity) {
    StringArray chosen;
    const int code = PickPrograms(multiSelect, &chosen);
    if (!copyAll(chosen, chosen.count, buffer, buffer != nullptr ? capacity : 0)) return 0;
    return code;
}

namespace {

template <class F>
FARPROC exported(F* function) {
    return reinterpret_cast<FARPROC>(function);
}

// By ordinal only: the export table carries no names.
const ce::LibraryExport kExports[] = {
    {ORDINAL_PICK_FOLDER_TO_BUFFER, nullptr, exported(&PickFolderToBuffer)},
    {ORDINAL_PICK_FOLDER, nullptr, exported(&PickFolder)},
    {ORDINAL_PICK_FILES_TO_BUFFER, nullptr, exported(&PickFilesToBuffer)},
    {ORDINAL_PICK_FILES, nullptr, exported(&PickFiles)},
    {ORDINAL_PICK_PROGRAMS, nullptr, exported(&PickPrograms)},
    {ORDINAL_PICK_PROGRAMS_TO_BUFFER, nullptr, exported(&PickProgramsToBuffer)},
};

} // namespace

const ce::LibraryImage& PickerLibraryImage() {
    static const ce::LibraryImage image{ce::LIBRARY_IMAGE_VERSION, &entry, kExports, std::size(kExports),
                                        &pickerResources()};
    return image;
}

} // namespace vela
