// The cases of the Linux guest test, as tests/linux/cases.txt lists them: one line a case,
//   NAME | LAYOUT | SETTINGS | KEYMAP | COMPARE | SCRIPT
// LAYOUT and SETTINGS name fixtures (fixtures/layouts/LAYOUT.txt built into LAYOUT.lay,
// fixtures/settings/SETTINGS.txt into SETTINGS.dat); KEYMAP is the tool's --keymap, through which the guest
// reads the text back too; COMPARE says what the host compares with `tapvane sim`: "text" (the typed text),
// "keys" (the output's key events against the sim's passed key events) or "end" (only that the keyboard tool
// ends by itself, with nothing left down). SCRIPT holds the sim's tokens and the guest's own:
//   layout:NAME   the layout file becomes fixture NAME.lay while the tool runs
//   signal:TERM   the tool gets SIGTERM
//   unplug        the hardware keyboard goes away
//   plug          a keyboard is plugged in while the tool runs, and the keys after it are typed on it; a case
//                 with it starts the tool without --input, so that the tool finds its keyboards itself
// Both the guest, which plays the cases, and the host, which compares them, read the table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::guest {

enum class Compare { Text, Keys, End };

struct Case {
    std::string name;
    std::string layout;
    std::string settings;
    std::string keymap;
    Compare compare = Compare::Text;
    std::vector<std::string> script; // the tokens, in order
};

// The guest's own tokens.
inline constexpr std::string_view kLayoutToken = "layout:";
inline constexpr std::string_view kSignalToken = "signal:TERM";
inline constexpr std::string_view kUnplugToken = "unplug";
inline constexpr std::string_view kPlugToken = "plug";

// The cases of the table's text; '#' starts a comment line. Throws std::runtime_error naming the line.
std::vector<Case> parseCases(std::string_view text);
// The same for a file; throws std::runtime_error naming the file.
std::vector<Case> readCases(const std::string& path);

} // namespace tapvane::guest
