// The help viewer, "\Windows\peghelp.exe": shows a help document on the whole screen. Its argument names
// the document, "file:TapvaneLite.htm" (a bare name is looked for in "\Windows", first on the device's
// file system, then in its ROM), optionally with "#place". Up and Down select the links on screen or move
// the text by a line, Left and Right move it by a page, Action follows the selected link, Back and the
// "Done" softkey close the viewer; "Menu" offers "Contents" and "Previous".
#pragma once

#include <ce/resources.h>
#include <ce/types.h>

#include <string>
#include <string_view>

namespace tapvane::help {

inline constexpr std::u16string_view kHelpExecutablePath = u"\\Windows\\peghelp.exe";
inline constexpr char16_t kHelpWindowClass[] = u"HelpViewer";

inline constexpr WORD IDR_HELP_MENUBAR = 1100;
inline constexpr WORD IDR_HELP_MENU = 1101;
inline constexpr UINT IDM_HELP_DONE = 1; // IDOK, the Done softkey
inline constexpr UINT IDM_HELP_MENU = 51001;
inline constexpr UINT IDM_HELP_CONTENTS = 51002;
inline constexpr UINT IDM_HELP_PREVIOUS = 51003;

// The device path a viewer argument names, and the place in it after '#'.
struct HelpRequest {
    std::u16string path;
    std::u16string anchor;
};
HelpRequest parseHelpArgument(std::u16string_view argument);

int helpMain(HINSTANCE instance, LPCWSTR commandLine);
const ce::ModuleResources& helpResources();

// Registers the program under its path, its describer, and the viewer as the opener of ".htm" documents;
// call once before the device boots.
void registerHelpProgram();

} // namespace tapvane::help
