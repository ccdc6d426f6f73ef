#include "linux/KeyboardOptions.h"

namespace tapvane::linuxkbd {
namespace {

constexpr std::string_view kHelp =
    R"help(usage: tapvane keyboard [--input /dev/input/eventN ...] [--device-root DIR | --layout FILE.lay
                        --settings FILE.dat] [--keymap NAME] [--unicode-entry METHOD] [--record FILE]
                        [--check]

Runs the key event engine of TPVLServ on a real keyboard under Linux: the keyboards' event devices are
grabbed once no key is down, every key goes through the engine with the layout and settings files of an
emulator's device root (or the files given), and the result comes out of one uinput virtual keyboard,
"Tapvane Lite virtual keyboard". Characters the engine produces (option characters, capitals, cycle
strings, and the Backspace that erases) are typed through the keymap of the keyboard; a character the
keymap has no key for is typed by its Unicode code.

  --input DEV         grab this event device (again for more); without it, every event device that
                      reports the letter keys, and those plugged in later
  --device-root DIR   the current layout and TapvaneLite.dat of this device root (default: the
                      emulator's, $XDG_DATA_HOME/tapvane/device or ~/.local/share/tapvane/device), so that
                      Tapvane Lite in the emulator configures the real keyboard
  --layout FILE.lay   this layout file instead of the device root's current layout
  --settings FILE.dat this settings file instead of the device root's
  --keymap NAME       the keymap the system uses for the keyboard: us (default), se (Swedish and
                      Finnish), no (Norwegian) or dk (Danish); the Nordic ones, with AltGr and their
                      dead accents, type every character of the sample layout Nordic.lay
  --unicode-entry M   how a character the keymap cannot type is entered: ctrl-shift-u (default:
                      Control+Shift+U, the hex digits, Space, as GTK and IBus take it) or none (left out,
                      with one line saying so)
  --record FILE       write the hardware key events with their times to FILE as script tokens
                      (d:E t:120 u:E ...), for `tapvane tune` and `tapvane sim --script`
  --check             list the characters of the current layout that the keymap cannot type, and the
                      keys that no Linux key stands for; exits 0 when there are none, 1 otherwise

A change of the layout or settings file takes effect between keys (when no key is held); a file that
does not read leaves the one in force, with one line naming the file and the fault. A missing settings
file leaves the engine off, as on the device: every key passes.

The selection with the arrows under the selection modifier works as on the device. The centre button
(Enter) passes as a plain key: the action menu and the per-application exclusion need a window system.

No key is ever left down: every key the virtual keyboard holds is released on SIGINT, SIGTERM and SIGHUP,
when an input device goes away, and at every end the program can catch. Backspace+Escape+Enter held
together end it (the panic chord).

Once the inputs are grabbed and the virtual keyboard exists it prints a line starting with
"tapvane keyboard: ready" on standard error. Exit status: 0 after a signal or the panic chord, 1 when every
input of --input went away or on an unexpected fault, 2 when it cannot start (a bad option, a device it may not read,
no keyboard, /dev/uinput it may not open, a file given that does not read).
Reading /dev/input/event* needs the group 'input', writing /dev/uinput a udev rule: see the README,
"On a real keyboard (Linux)".
)help";

} // namespace

std::string_view keyboardHelp() {
    return kHelp;
}

std::optional<KeyboardOptions> parseKeyboardOptions(std::span<const std::string_view> args, std::string& error) {
    KeyboardOptions options;
    options.keymap = findKeymap("us");
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--input" || arg == "--device-root" || arg == "--layout" || arg == "--settings" ||
                   arg == "--record" || arg == "--keymap" || arg == "--unicode-entry") {
            const auto given = value();
            if (!given) return std::nullopt;
            const std::filesystem::path path(*given);
            if (arg == "--input") {
                options.inputs.push_back(path);
            } else if (arg == "--device-root") {
                options.deviceRoot = path;
            } else if (arg == "--layout") {
                options.layout = path;
            } else if (arg == "--settings") {
                options.settings = path;
            } else if (arg == "--record") {
                options.record = path;
            } else if (arg == "--keymap") {
                options.keymap = findKeymap(*given);
                if (options.keymap == nullptr) {
                    error = "unknown keymap '" + std::string(*given) + "' (known:";
                    for (const auto name : keymapNames())
                        error += " " + std::string(name);
                    error += ")";
                    return std::nullopt;
                }
            } else {
                const auto entry = parseUnicodeEntry(*given);
                if (!entry) {
                    error = "unknown Unicode entry method '" + std::string(*given) + "' (ctrl-shift-u or none)";
                    return std::nullopt;
                }
                options.unicodeEntry = *entry;
            }
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    if (options.deviceRoot && options.layout && options.settings) {
        error = "--device-root has nothing to give when --layout and --settings are both given";
        return std::nullopt;
    }
    return options;
}

} // namespace tapvane::linuxkbd
