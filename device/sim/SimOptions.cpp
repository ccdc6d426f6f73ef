#include "device/sim/SimOptions.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace tapvane::sim {
namespace {

constexpr std::string_view kHelp =
    R"(usage: tapvane sim [--device DIR] [--layout FILE.lay] [--settings FILE.dat] [--json]
                   [--script FILE|-] [TOKEN ...]

Boots a fresh device on the virtual clock (in a temporary folder, or in DIR), starts TPVLServ as the
device does at boot, starts Notes in the foreground, plays the key script and prints what Notes holds.

  --device DIR        use DIR as the device root (created when missing, kept afterwards)
  --layout FILE.lay   copy FILE into "\My Documents\Tapvane Lite\" under its own name and make it the
                      current layout (registry value "LayoutFileName") before the service starts
  --settings FILE.dat copy FILE as "TapvaneLite.dat" beside TPVLServ.exe; without it there is no settings
                      file and the service passes every key
  --json              print one JSON object instead of the text
  --script FILE|-     read tokens from FILE, or from standard input for '-'; they play before the
                      tokens of the command line

Tokens (whitespace-separated; '#' starts a comment that runs to the end of the line):
  d:KEY   hardware key-down; a key-down of a held key is the keyboard's auto-repeat
  u:KEY   hardware key-up
  t:MS    let MS milliseconds of virtual time pass (0 to 3600000), running everything that falls due
KEY is 0x followed by one or two hex digits (the virtual-key code), or a name: A-Z, 0-9, Shift, Control,
Alt, CapsLock, Enter, Space, Backspace, Back, Delete, Left, Up, Right, Down, Home, Softkey1, Softkey2.
Nothing repeats by itself, and the run ends right after the last token.

Output: the text of the focused edit (Notes' edit when the focus is elsewhere) as UTF-8 and a newline.
With --json: {"text": ..., "selection": [start, end], "clipboard": <text or null>,
"focus": <class of the focus window or null>, "trace": [...]}. Each trace entry is "@MS EVENT", MS the
virtual milliseconds since the script began, EVENT one of:
  hook d:0xVK pass|swallow     a hardware or injected key event and the service hook's decision
                               (u: for key-ups; "injected" follows for an injected event); what the
                               service posts while it decides comes before this line
  inject d:0xVK | inject u:0xVK   a key event injected with keybd_event
  char 0xCODE                  a character posted with PostKeybdMessage (0x0008 erases)
  timer set 0xID MSms | timer kill 0xID   a timer of the service window
Errors (a bad option or token, an unknown key name, a file that cannot be read) print one line naming
the token and its position, exit with status 2, and run nothing.
)";

bool readScript(std::string_view name, std::string& text) {
    if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in{std::string(name), std::ios::binary};
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return false;
    text = content.str();
    return true;
}

bool readable(const std::string& path) {
    std::ifstream in{path, std::ios::binary};
    return static_cast<bool>(in);
}

} // namespace

std::string_view simHelp() {
    return kHelp;
}

std::optional<SimOptions> parseSimOptions(std::span<const std::string_view> args, std::string& error) {
    SimOptions options;
    std::optional<std::string> script;
    std::vector<Step> argumentSteps;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= args.size()) {
                error =
                    "option " + std::string(arg) + " needs a value (argument " + std::to_string(i + 1) + ")";
                return false;
            }
            if (into) {
                error =
                    "option " + std::string(arg) + " given twice (argument " + std::to_string(i + 1) + ")";
                return false;
            }
            into = std::string(args[++i]);
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--device") {
            if (!value(options.deviceRoot)) return std::nullopt;
        } else if (arg == "--layout") {
            if (!value(options.layoutFile)) return std::nullopt;
        } else if (arg == "--settings") {
            if (!value(options.settingsFile)) return std::nullopt;
        } else if (arg == "--script") {
            if (!value(script)) return std::nullopt;
        } else if (arg.starts_with("--")) {
            error = "unknown option '" + std::string(arg) + "' (argument " + std::to_string(i + 1) + ")";
            return std::nullopt;
        } else {
            ScriptError tokenError;
            auto step = parseToken(arg, "argument " + std::to_string(i + 1), tokenError);
            if (!step) {
                error = tokenError.message;
                return std::nullopt;
            }
            argumentSteps.push_back(*step);
        }
    }
    for (const auto* file : {&options.layoutFile, &options.settingsFile}) {
        if (*file && !readable(**file)) {
            error = "cannot read " + std::string(file == &options.layoutFile ? "layout" : "settings") +
                    " file '" + **file + "'";
            return std::nullopt;
        }
    }
    if (script) {
        std::string text;
        if (!readScript(*script, text)) {
            error = "cannot read script '" + *script + "'";
            return std::nullopt;
        }
        ScriptError scriptError;
        if (!parseScript(text, *script == "-" ? "standard input" : *script, options.steps, scriptError)) {
            error = scriptError.message;
            return std::nullopt;
        }
    }
    options.steps.insert(options.steps.end(), argumentSteps.begin(), argumentSteps.end());
    return options;
}

} // namespace tapvane::sim
