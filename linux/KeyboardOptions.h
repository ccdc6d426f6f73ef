// The command line of `tapvane keyboard`.
#pragma once

#include "linux/CharacterTyper.h"
#include "linux/Keymap.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::linuxkbd {

struct KeyboardOptions {
    std::vector<std::filesystem::path> inputs;           // --input; every keyboard when empty
    std::optional<std::filesystem::path> deviceRoot;     // --device-root; the emulator's when not given
    std::optional<std::filesystem::path> layout;         // --layout
    std::optional<std::filesystem::path> settings;       // --settings
    const Keymap* keymap = nullptr;                      // --keymap, "us" by default
    UnicodeEntry unicodeEntry = UnicodeEntry::ControlShiftU; // --unicode-entry
    std::optional<std::filesystem::path> record;         // --record
    bool check = false;                                  // --check
    bool help = false;                                   // --help
};

// The options, or nothing with one line in `error` naming the option at fault.
std::optional<KeyboardOptions> parseKeyboardOptions(std::span<const std::string_view> args, std::string& error);

std::string_view keyboardHelp();

// The virtual keyboard's name, as `ls /dev/input/by-id` and the input tools show it.
inline constexpr const char* kVirtualKeyboardName = "Tapvane Lite virtual keyboard";

} // namespace tapvane::linuxkbd
