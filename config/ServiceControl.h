// The configuration program's hold on the service and the shell: where the program and the service live,
// launching programs, the start-up shortcut that starts the service with the device, help, and stopping
// the service. Nothing here reports a failure: the shell and the service are asked, never checked.
#pragma once

#include <ce/types.h>

#include <string>
#include <string_view>

namespace tapvane::config {

inline constexpr std::u16string_view kServiceFileName = u"TPVLServ.exe";
inline constexpr std::u16string_view kStartupShortcutName = u"\\TPVNLS.lnk";
inline constexpr std::u16string_view kHelpViewer = u"peghelp.exe";
inline constexpr std::u16string_view kHelpArgument = u"file:TapvaneLite.htm";
// How long the program gives a service it launched to come up before it goes on.
inline constexpr DWORD kServiceStartWaitMs = 100;

// The folder of the running program's executable, with its trailing backslash; empty when the path has
// no backslash.
std::u16string ProgramDirectory();
// The service executable beside the program.
std::u16string ServicePath();

// Starts `file` through the shell with these parameters; the outcome is not looked at.
void LaunchProgram(LPCWSTR file, LPCWSTR parameters, HWND owner, ULONG mask);
// Makes the Startup folder's "\TPVNLS.lnk" start the quoted service path when `enabled`, else deletes it.
void SyncStartupShortcut(bool enabled);
// Opens the program's help document in the help viewer.
void ShowHelp();
// Posts WM_CLOSE to the service window, when there is one.
void StopService();

} // namespace tapvane::config
