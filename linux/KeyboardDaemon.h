// The layer of system calls of `tapvane keyboard`: the event devices grabbed, the uinput virtual keyboard,
// signals, file watching and the monotonic clock, around the pure KeyboardCore.
#pragma once

#include "linux/KeyboardOptions.h"

#include <filesystem>
#include <ostream>

namespace tapvane::linuxkbd {

// Runs until a signal, the panic chord or the loss of every input of --input; answers the exit status (see
// the help).
// `deviceRoot` is the root to use for what --layout and --settings do not give.
int runKeyboard(const KeyboardOptions& options, const std::filesystem::path& deviceRoot, std::ostream& out,
                std::ostream& err);

} // namespace tapvane::linuxkbd
