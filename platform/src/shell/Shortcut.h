#pragma once

#include <ce/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ce::shell {

// The largest shortcut file read; a command line is far shorter, so anything larger is not a shortcut.
inline constexpr std::size_t MAX_SHORTCUT_FILE = 64 * 1024;

// The bytes of a shortcut file for a command line (the form is described in <ce/shortcuts.h>); nothing
// when the command line is not valid UTF-16.
std::optional<std::string> formatShortcut(std::u16string_view target);
// The command line a shortcut file's bytes hold; nothing when they do not have the shortcut form.
std::optional<std::u16string> parseShortcut(std::string_view bytes);

// The command line of a shortcut file on the device, for callers inside the device such as the boot
// that starts the StartUp folder's shortcuts. Nothing, with the last error set, when it cannot be read.
std::optional<std::u16string> readShortcutTarget(LPCWSTR shortcut);

} // namespace ce::shell
