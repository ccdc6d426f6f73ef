// The home screen, "\Windows\home.exe": the Start Menu's programs in a list that fills the screen. Up
// and Down select, Action or the "Start" softkey starts the selected program, the "Programs" softkey
// offers them all in a numbered menu, and the Home and End keys bring the home screen back in front from
// any program.
#pragma once

namespace tapvane::home {

inline constexpr char16_t kHomeWindowClass[] = u"HomeScreen";
inline constexpr char16_t kHomeTitle[] = u"Home";

// Registers the program under its path and the describer of its window; call once before the device boots.
void registerHomeProgram();

} // namespace tapvane::home
