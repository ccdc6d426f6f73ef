/*
 * Turns the words of a command line into one SimOptions in two stages. A single pass from left to
 * right checks every argument and keeps file names only as text; the files and the script are read
 * after that pass, so a mistyped token is reported before any file or standard input is touched.
 * The first fault ends the work: its message goes into the caller's `error` and the answer is
 * empty. Key tokens go through parseToken and script texts through parseScript, so both obey the
 * same grammar.
 */
#include "device/sim/SimOptions.h"

#include "storage/TextCodec.h"

namespace tapvane::sim {
namespace {

// The text begins right after the opening parenthesis and ends with a newline, so it can be
// printed as it stands. It spells out values that are defined elsewhere and nothing ties them
// together: the longest wait (kMaxWaitMs), the second of rest and its @-1000 stamp (kRestMs) and
// the key names (kKeyNames). A change to one of those has to be made here by hand too.
constexpr std::string_view kHelp =
    R"(usage: tapvane sim [--device DIR | --from DIR] [--layout FILE.lay] [--settings FILE.dat]
                   [--app PATH | --home] [--json] [--screen] [--script FILE|-] [TOKEN ...]

Boots a device on the virtual clock (in a temporary folder, or in DIR) as the emulator boots its own:
the StartUp folder starts TPVLServ, and the home screen comes up in front of it. Then the home screen
starts Notes (or the program of --app), the device comes to rest (a second of virtual time), the key
script plays and the sim prints what the edit in front holds. Home and End go to the home screen, and a
program started again from there comes forward, as on the emulator's device.

  --device DIR        use DIR as the device root (kept afterwards); a missing or empty DIR gets the
                      device's programs and shortcuts first, an existing device root is used as it is
  --from DIR          boot a copy of the device root DIR (in the temporary folder, or in a missing or
                      empty --device DIR) and leave DIR as it is: the emulator keeps its device root
                      as it was at each boot, for the command its page copies
  --layout FILE.lay   copy FILE into "\My Documents\Tapvane Lite\" under its own name and make it the
                      current layout (registry value "LayoutFileName") before the device boots
  --settings FILE.dat copy FILE as "TapvaneLite.dat" beside TPVLServ.exe; without it a fresh device has
                      no settings file and the service passes every key
  --app PATH          start the program at device path PATH instead of Notes, as the home screen starts
                      programs, for example "\Program Files\Tapvane Lite\TapvaneLite.exe"
  --home              start no program: the script begins at the home screen as soon as the device is
                      up, where the emulator's first key lands
  --json              print one JSON object instead of the text
  --screen            add the whole screen to the JSON object (implies --json)
  --script FILE|-     read tokens from FILE, or from standard input for '-'; they play before the
                      tokens of the command line

A fresh device holds every program of the device image (the home screen, Notes, the help viewer, TPVLServ,
Tapvane Lite and the picker library as far as they exist) with their Start Menu shortcuts and the StartUp
shortcut of TPVLServ, but no layout and no settings file unless --layout and --settings give them, so
that a first start of Tapvane Lite can be tried. (The emulator's device has the sample layouts and a
settings file with the defaults; --from one of its saved roots boots with those.)

Tokens (whitespace-separated; '#' starts a comment that runs to the end of the line):
  d:KEY   hardware key-down; a key-down of a held key is the keyboard's auto-repeat
  u:KEY   hardware key-up
  t:MS    let MS milliseconds of virtual time pass (0 to 3600000), running everything that falls due
KEY is 0x followed by one or two hex digits (the virtual-key code), or a name: A-Z, 0-9, Shift, Control,
Alt, CapsLock, Enter, Space, Backspace, Back, Delete, Left, Up, Right, Down, Home, Softkey1, Softkey2,
Talk, End, Help.
Nothing repeats by itself, and the run ends right after the last token.

Output: the text of the focused edit (else of the first edit of the program started, or of the program
in front after --home, combo boxes aside) as UTF-8 and a newline.
With --json: {"text": ..., "selection": [start, end], "clipboard": <text or null>,
"focus": <class of the focus window or null>, "trace": [...]}. The trace begins when the home screen
starts the program (Notes or --app), so that what the program does as it comes up is in it (the
commands of a first start of Tapvane Lite); after --home it begins with the script. Each trace entry is
"@MS EVENT", MS the virtual milliseconds since the script began, below 0 for what came before it (the
program's start at @-1000, the second of rest that follows), EVENT one of:
  hook d:0xVK pass|swallow     a hardware or injected key event and the service hook's decision
                               (u: for key-ups; "injected" follows for an injected event); what the
                               service posts while it decides comes before this line
  inject d:0xVK | inject u:0xVK   a key event injected with keybd_event
  char 0xCODE                  a character posted with PostKeybdMessage (0x0008 erases)
  timer set 0xID MSms | timer kill 0xID   a timer of the service window
  cmd CODE BYTES               a WM_COPYDATA command the service window receives: its code (38 layout,
                               39 settings, 40 exception list, 41 capture window) and payload size
  close                        a WM_CLOSE the service window receives
  start "PATH" ARGS            a program started, with its command line's arguments (if any)
  exit "PATH" CODE             a program ended, with its exit code
  dropped N earlier device lines   only ever the first entry: the device keeps the newest 100000 lines
                               of its own trace, which has a line for every key delivered and more
                               than the sim shows, and let go of N older ones to keep them (MS is when
                               the newest of those was written); what the script did before is missing

With --screen the object also holds "screen": {"windows": [...], "menus": [...], "softkeys": [LEFT, RIGHT]}:
  windows   the visible top-level windows, front to back, each {"class", "text", "id", "rect",
            "visible", "enabled", "focused", "state", "children"}: text the window's text, id its control
            id, rect [left, top, right, bottom] in screen pixels, state what its class's describer gives
            (items, selection, check, text, caret ...), children its child windows in z-order, front
            first, in the same form (a hidden child too, with "visible": false)
  menus     the open popup menus, front to back (an open submenu before its parent), each {"rect",
            "items": [{"text", "id", "checked", "grayed", "highlighted", "submenu"}]}; a separator is an
            item with empty text and id 0
  softkeys  the labels of the two softkeys of the front window's menu bar, or of a message box's
            buttons while one is in front ("" when there is none)

Errors (a bad option or token, an unknown key name or program, a file that cannot be read) print one
line naming the token, program or file, exit with status 2, and leave nothing behind.
)";

// `what` is the noun for the message, so that a failure reads "cannot read layout file 'a.lay': "
// followed by the reason readHostFile gave.
std::optional<tools::HostFileCopy> readRunFile(const std::string& path, std::string_view what,
                                               std::string& error) {
    std::string fault;
    auto bytes = tools::readHostFile(path, fault);
    // Only a failed read counts as a fault; a file that is merely empty still comes back as a copy
    // with no bytes.
    if (!bytes) {
        error = "cannot read " + std::string(what) + " '" + path + "': " + fault;
        return std::nullopt;
    }
    // The path travels with the bytes exactly as it was typed.
    return tools::HostFileCopy{path, std::move(*bytes)};
}

// The name "-" selects standard input, so a file of that name has to be given as "./-". `text` is
// assigned only on success, and a failure names the script as typed, with '-' for standard input.
bool readScript(const std::string& name, std::string& text, std::string& error) {
    std::string fault;
    auto bytes = name == "-" ? tools::readStandardInput(fault) : tools::readHostFile(name, fault);
    if (!bytes) {
        error = "cannot read script '" + name + "': " + fault;
        return false;
    }
    text = std::move(*bytes);
    return true;
}

} // namespace

std::string_view simHelp() {
    return kHelp;
}

// The order of options matters in two places only: --help ends the pass where it stands, and of
// several faults the leftmost is reported.
std::optional<SimOptions> parseSimOptions(std::span<const std::string_view> args, std::string& error) {
    SimOptions options;
    // These hold the values as typed until the whole line has been accepted. Being optional, they
    // also record whether the option was seen, which is how a second use is noticed.
    std::optional<std::string> script, layout, settings, app;
    // Kept apart from options.steps because the script's steps must come first, even when tokens
    // stand before --script on the line.
    std::vector<Step> argumentSteps;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the argument after the option as its value, whatever it looks like, which is what
        // lets "--script -" work. It moves the loop's own `i`, so the pass continues behind the
        // value. Both messages are built before that move and number the option itself, counted
        // from 1: for "--json --app" the second argument has i = 1 and the message says "argument
        // 2".
        const auto value = [&](std::optional<std::string>& into) {
            // This test comes first, so an option repeated as the very last argument is reported
            // as lacking a value, not as given twice.
            if (i + 1 >= args.size()) {
                error =
                    "option " + std::string(arg) + " needs a value (argument " + std::to_string(i + 1) + ")";
                return false;
            }
            // Presence is tested, not content: an empty value given earlier still makes the second
            // use an error.
            if (into) {
                error =
                    "option " + std::string(arg) + " given twice (argument " + std::to_string(i + 1) + ")";
                return false;
            }
            into = std::string(args[++i]);
            return true;
        };
        // Returns at once, leaving later arguments unexamined and all files unread. A fault to the
        // left of --help has already ended the parse by then.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--screen") {
            options.screen = options.json = true;
        } else if (arg == "--device") {
            if (!value(options.deviceRoot)) return std::nullopt;
        } else if (arg == "--layout") {
            if (!value(layout)) return std::nullopt;
        } else if (arg == "--settings") {
            if (!value(settings)) return std::nullopt;
        } else if (arg == "--app") {
            if (!value(app)) return std::nullopt;
            // The device works with UTF-16 paths, so the argument is converted here and
            // options.app never holds an unconverted one.
            auto path = ce::storage::toUtf16(*app);
            // Text that cannot be converted, an empty path and a path without a leading backslash
            // share one message. The empty test must stay ahead of front(), which is undefined on
            // an empty string.
            if (!path || path->empty() || path->front() != u'\\') {
                // By now `i` stands on the value, so the number names the path and not the option:
                // for "--app Notes" alone it is argument 2.
                error = "--app needs a device path starting with '\\', not '" + *app + "' (argument " +
                        std::to_string(i + 1) + ")";
                return std::nullopt;
            }
            options.app = std::move(*path);
        } else if (arg == "--from") {
            if (!value(options.copyOf)) return std::nullopt;
        } else if (arg == "--home") {
            options.home = true;
        } else if (arg == "--script") {
            if (!value(script)) return std::nullopt;
        } else if (arg.starts_with("--")) {
            // Only words with two dashes are treated as options here. A word such as "-x" goes on
            // to parseToken and is refused there as a malformed token.
            error = "unknown option '" + std::string(arg) + "' (argument " + std::to_string(i + 1) + ")";
            return std::nullopt;
        } else {
            // parseToken reports through its own error type, so the message is carried over into
            // `error`. The position it is given, for example "argument 3", ends up in that
            // message.
            ScriptError tokenError;
            auto step = parseToken(arg, "argument " + std::to_string(i + 1), tokenError);
            if (!step) {
                error = tokenError.message;
                return std::nullopt;
            }
            argumentSteps.push_back(*step);
        }
    }
    // Checked after the pass, so the two are caught in either order.
    if (options.home && options.app) {
        error = "--home and --app exclude each other: --home starts no program";
        return std::nullopt;
    }
    // The assignment inside the condition stores the file and tests it in one go. When it comes
    // out empty, readRunFile has already filled `error`, so nothing is added here.
    if (layout && !(options.layoutFile = readRunFile(*layout, "layout file", error))) return std::nullopt;
    if (settings && !(options.settingsFile = readRunFile(*settings, "settings file", error)))
        return std::nullopt;
    // The script is read last, so standard input is not consumed when the layout or settings file
    // has already failed.
    if (script) {
        std::string text;
        if (!readScript(*script, text, error)) return std::nullopt;
        ScriptError scriptError;
        // options.steps is still empty here, so the script's steps land at the front. The source
        // name becomes the start of an error position, as in "keys.txt:2:5".
        if (!parseScript(text, *script == "-" ? "standard input" : *script, options.steps, scriptError)) {
            error = scriptError.message;
            return std::nullopt;
        }
    }
    // For "t:5 --script keys.txt u:E" the run plays all of keys.txt first, then t:5 and u:E.
    options.steps.insert(options.steps.end(), argumentSteps.begin(), argumentSteps.end());
    return options;
}

} // namespace tapvane::sim
