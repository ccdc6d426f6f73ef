// The one table between Linux input codes (linux/input-event-codes.h) and the engine's virtual-key codes.
// Keys are named by their place on the keyboard, as the device names them: the US engraving of the key,
// whatever the user's keymap makes it type.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tapvane::linuxkbd {

// The virtual-key code of a Linux key; nothing for a key the engine never sees (it passes as it is).
std::optional<std::uint8_t> virtualKeyOf(std::uint16_t linuxCode);
// The Linux key that an injected virtual key is sent as: the first of the table's keys for it (the left
// Shift for Shift); nothing for a code no Linux key stands for.
std::optional<std::uint16_t> linuxKeyOf(std::uint8_t vk);
// Every Linux key of the virtual key (both Shift keys for Shift), the one injected first.
std::vector<std::uint16_t> linuxKeysOf(std::uint8_t vk);

} // namespace tapvane::linuxkbd
