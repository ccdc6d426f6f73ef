// `tapvane keyboard`: the engine on a real keyboard under Linux.
#include "device/Subcommand.h"
#include "device/emulator/EmulatorOptions.h"
#include "linux/KeyboardDaemon.h"
#include "linux/KeyboardOptions.h"

#include <cstdlib>
#include <iostream>

namespace {

// Returned for bad arguments and also for a device root that cannot be determined or is not a
// folder.
constexpr int kUsageError = 2;

int runKeyboardCommand(std::span<const std::string_view> args) {
    std::string error;
    const auto options = tapvane::linuxkbd::parseKeyboardOptions(args, error);
    if (!options) {
        std::cerr << "tapvane keyboard: " << error << " (try 'tapvane keyboard --help')\n";
        return kUsageError;
    }
    if (options->help) {
        std::cout << tapvane::linuxkbd::keyboardHelp();
        return 0;
    }
    // The root stays empty when both files are named directly, as nothing else is then needed from
    // it. If only one is named, the default root is still looked up to supply the other.
    std::filesystem::path root;
    if (options->deviceRoot) {
        root = *options->deviceRoot;
    } else if (!options->layout || !options->settings) {
        const auto found = tapvane::emulator::defaultDeviceRoot([](const char* name) { return std::getenv(name); });
        if (!found) {
            std::cerr << "tapvane keyboard: no device root: set HOME or XDG_DATA_HOME, or give --device-root DIR "
                         "or --layout and --settings\n";
            return kUsageError;
        }
        root = *found;
    }
    std::error_code ec;
    // An empty root skips the check. With the error code, a failed query does not throw and counts
    // as not a folder.
    if (!root.empty() && !std::filesystem::is_directory(root, ec)) {
        std::cerr << "tapvane keyboard: device root " << root.string()
                  << " is not a folder (run 'tapvane emulator' once, or give --layout and --settings)\n";
        return kUsageError;
    }
    return tapvane::linuxkbd::runKeyboard(*options, root, std::cout, std::cerr);
}

// Constructed during static initialization, so the command is registered without a call from
// elsewhere.
const tapvane::cli::SubcommandRegistration registration{tapvane::cli::Subcommand{
    "keyboard", "the engine on a real keyboard under Linux (evdev in, uinput out)", &runKeyboardCommand}};

} // namespace
