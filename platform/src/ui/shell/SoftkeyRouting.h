#pragma once

#include <ce/windows.h>

namespace ce::shell {

// Softkey1 and Softkey2 press the two buttons of the menu bar that belongs to the window the key reached
// (or to the foreground window). True when the key was one of them and a menu bar took it; the key-up of
// a press is taken too. Back goes to the owner of a bar that overrides it (SHCMBM_OVERRIDEKEY) and is
// taken when the bar asks for no default. DispatchMessageW calls it for every loop; the shell's modal
// loops call it first, before their own keys, and dispatch nothing it took.
bool routeSoftkey(const MSG& msg);

} // namespace ce::shell
