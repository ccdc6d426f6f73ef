/*
 * Works out paths from the running program's location and hands requests to the shell. The
 * start-up shortcut targets the service path, which is built on the program's folder; help goes
 * through the general launcher; stopping finds the service by its window.
 */
#include "config/ServiceControl.h"

#include "shared/CommandChannel.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/messages.h>
#include <ce/modules.h>
#include <ce/shellexec.h>
#include <ce/shellfolders.h>
#include <ce/shortcuts.h>
#include <ce/threads.h>
#include <ce/windows.h>

namespace tapvane::config {
namespace {

std::u16string startupShortcutPath() {
    WCHAR folder[MAX_PATH] = {};
    // TRUE has a missing folder created. The path ends without a backslash, so the shortcut's name
    // brings its own.
    SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, TRUE);
    return std::u16string(folder) + std::u16string(kStartupShortcutName);
}

} // namespace

std::u16string ProgramDirectory() {
    WCHAR path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A failed call returns length 0, so the string is empty and the function returns an empty
    // folder.
    std::u16string directory(path, length);
    const auto slash = directory.rfind(u'\\');
    if (slash == std::u16string::npos) return {};
    // Keeps the backslash: \Apps\x.exe becomes \Apps\, ready for a file name.
    directory.erase(slash + 1);
    return directory;
}

std::u16string ServicePath() {
    return ProgramDirectory() + std::u16string(kServiceFileName);
}

void LaunchProgram(LPCWSTR file, LPCWSTR parameters, HWND owner, ULONG mask) {
    SHELLEXECUTEINFO info{};
    info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    info.fMask = mask;
    info.hwnd = owner;
    info.lpFile = file;
    info.lpParameters = parameters;
    SetLastError(0);
    ShellExecuteEx(&info);
    // Never set, as the mask asks for no process handle; closed all the same, whatever the outcome.
    CloseHandle(info.hProcess);
}

void SyncStartupShortcut(bool enabled) {
    const std::u16string shortcut = startupShortcutPath();
    if (enabled) {
        // The quotes keep a path with spaces together as one target.
        const std::u16string target = u"\"" + ServicePath() + u"\"";
        SHCreateShortcut(shortcut.c_str(), target.c_str());
    } else {
        DeleteFileW(shortcut.c_str());
    }
}

void ShowHelp() {
    const std::u16string viewer(kHelpViewer);
    const std::u16string argument(kHelpArgument);
    LaunchProgram(viewer.c_str(), argument.c_str(), nullptr, 0);
}

void StopService() {
    // Posted, not sent: this returns without waiting for the service to close.
    if (HWND service = findServiceWindow()) PostMessageW(service, WM_CLOSE, 0, 0);
}

} // namespace tapvane::config
