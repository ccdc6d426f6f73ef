#pragma once

#include <ce/windows.h>

namespace ce::shell {

// Softkey1 and Softkey2 press the two buttons of the menu bar that belongs to the window the key reached
// (or to the foreground window). True when the key was one of them and a menu bar took it; the key-up of
// a press is taken too. The shell's modal loops call this first; a program's own loop can do the same.
bool routeSoftkey(const MSG& msg);

} // namespace ce::shell
