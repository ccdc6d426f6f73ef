// Notes, the device's test editor: one full-screen multi-line edit with the focus, and a softkey bar whose
// left key ("Done") closes it and whose right key ("Menu") offers "Clear". Back erases the character before
// the caret and, pressed on an empty text, closes Notes. Started while it runs, Notes brings the running
// one forward.
#pragma once

#include <ce/resources.h>
#include <ce/types.h>

#include <string_view>

namespace tapvane::notes {

inline constexpr std::u16string_view kNotesExecutablePath = u"\\Windows\\notes.exe";
inline constexpr std::u16string_view kNotesTitle = u"Notes";
inline constexpr std::u16string_view kNotesWindowClass = u"NotesMain";

inline constexpr WORD IDR_NOTES_MENUBAR = 1000;
inline constexpr WORD IDR_NOTES_MENU = 1001;
inline constexpr UINT IDM_NOTES_DONE = 1; // IDOK, the Done softkey
inline constexpr UINT IDM_NOTES_MENU = 50001;
inline constexpr UINT IDM_NOTES_CLEAR = 50002;
inline constexpr int IDC_NOTES_EDIT = 100;

int notesMain(HINSTANCE instance, LPCWSTR commandLine);
const ce::ModuleResources& notesResources();

} // namespace tapvane::notes
