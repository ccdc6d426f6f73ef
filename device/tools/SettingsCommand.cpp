// tapvane settings dump FILE.dat | tapvane settings build TEXT OUT.dat
#include "device/Subcommand.h"
#include "device/tools/FileTool.h"
#include "device/tools/TextForms.h"

#include <iostream>

namespace tapvane::tools {
namespace {

int runSettings(std::span<const std::string_view> args) {
    static const FileToolFormat format{
        "settings",
        ".dat",
        [](std::span<const std::uint8_t> bytes) { return settingsText(parseSettingsImage(bytes)); },
        [](std::string_view text) { return settingsImageBytes(parseSettingsText(text)); },
    };
    return runFileTool(format, args, std::cout, std::cerr);
}

const cli::SubcommandRegistration registration(
    {"settings", "the settings file (TapvaneLite.dat) to text and back: dump FILE | build TEXT OUT",
     runSettings});

} // namespace
} // namespace tapvane::tools
