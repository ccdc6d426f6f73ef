// `tapvane keyboard --check`: what of a layout the chosen keymap cannot type.
#pragma once

#include "linux/Keymap.h"
#include "shared/ServiceKeyLayout.h"

#include <string>
#include <vector>

namespace tapvane::linuxkbd {

// One line for each character of the layout (shift and option codes, cycle strings) that the keymap has
// no key for, naming the keys that produce it, and for each virtual-key code of the layout that no Linux
// key stands for. Empty when the keymap can type everything.
std::vector<std::string> untypable(const ServiceKeyLayout& layout, const Keymap& keymap);

} // namespace tapvane::linuxkbd
