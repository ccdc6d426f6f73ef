/*
 * Turns a folder id into its path from a fixed table, creating the folder and its parents on
 * request, and succeeds only if the path then names an existing folder.
 */
#include <ce/errors.h>
#include <ce/files.h>
#include <ce/shellfolders.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

struct SpecialFolder {
    int csidl;
    std::u16string_view path;
};

constexpr SpecialFolder SPECIAL_FOLDERS[] = {
    {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
    {CSIDL_PERSONAL, u"\\My Documents"},
    {CSIDL_STARTUP, u"\\Windows\\StartUp"},
    {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
    {CSIDL_WINDOWS, u"\\Windows"},
    {CSIDL_PROGRAM_FILES, u"\\Program Files"},
};

// Creates the folder and every missing folder above it; false with the last error of the failing step.
bool createFolders(std::u16string_view path) {
    // The search starts at 1 to skip the leading backslash. For \Windows\Start Menu\Programs it
    // stops at 8, 19 and then npos, making \Windows, \Windows\Start Menu and the full path in
    // turn, since a folder needs its parent first.
    for (std::size_t end = path.find(u'\\', 1);; end = path.find(u'\\', end + 1)) {
        std::u16string level(path.substr(0, end));
        if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
        if (end == std::u16string_view::npos) return true;
    }
}

} // namespace

BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int folder, BOOL create) {
    auto found = std::find_if(std::begin(SPECIAL_FOLDERS), std::end(SPECIAL_FOLDERS),
                              [&](const SpecialFolder& f) { return f.csidl == folder; });
    if (path == nullptr || found == std::end(SPECIAL_FOLDERS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string wanted(found->path);
    if (create && !createFolders(wanted)) return FALSE;
    // A file of the folder's name is no folder, created or not.
    DWORD attributes = GetFileAttributesW(wanted.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // No size is passed in, so the caller's buffer must hold the path and its terminator; nothing
    // is written to it before all checks have passed.
    std::copy(wanted.begin(), wanted.end(), path);
    path[wanted.size()] = 0;
    return TRUE;
}
