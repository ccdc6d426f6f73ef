/*
 * Parses the emulator's arguments from left to right and stops at the first error. The environment
 * is consulted through the function passed in, and only when neither --device nor --help was
 * given.
 */
#include "device/emulator/EmulatorOptions.h"

#include <charconv>

namespace tapvane::emulator {

std::optional<std::filesystem::path> defaultDeviceRoot(const Environment& getenv) {
    // A relative XDG_DATA_HOME is to be ignored, as the XDG base directory rules say.
    if (const char* data = getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "tapvane" / "device";
    // An empty HOME counts as unset; it would otherwise give the relative path
    // ".local/share/tapvane/device".
    if (const char* home = getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tapvane" / "device";
    return std::nullopt;
}

std::variant<EmulatorOptions, OptionsError> parseEmulatorOptions(std::span<const std::string_view> args,
                                                                  const Environment& getenv) {
    EmulatorOptions options;
    bool rootGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Advances i past the value, so the loop does not read it as an option. Whatever comes
        // next is taken: "--port --reset" fails as a bad port number and resets nothing.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--reset") {
            options.reset = true;
        } else if (arg == "--device") {
            auto dir = value();
            if (!dir || dir->empty()) return OptionsError{"--device needs a folder"};
            // When the option is repeated, the last folder wins.
            options.deviceRoot = std::filesystem::path(*dir);
            rootGiven = true;
        } else if (arg == "--port") {
            auto text = value();
            if (!text) return OptionsError{"--port needs a port number"};
            unsigned port = 0;
            auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), port);
            // from_chars stops at the first non-digit, so "80x" is caught by the end check, and
            // empty text or a number too big for unsigned by ec. "70000" parses and fails the
            // range test; 0 is accepted.
            if (ec != std::errc() || end != text->data() + text->size() || port > 65535)
                return OptionsError{"--port: '" + std::string(*text) + "' is not a port number from 0 to 65535"};
            options.port = static_cast<unsigned short>(port);
        } else {
            return OptionsError{"unknown argument '" + std::string(arg) + "'"};
        }
    }
    // Help therefore works with neither variable set, and deviceRoot then keeps whatever it had.
    if (!rootGiven && !options.help) {
        auto root = defaultDeviceRoot(getenv);
        if (!root) return OptionsError{"no device root: set HOME or XDG_DATA_HOME, or give --device DIR"};
        options.deviceRoot = *root;
    }
    return options;
}

} // namespace tapvane::emulator
