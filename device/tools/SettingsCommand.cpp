// tapvane settings dump FILE.dat | tapvane settings build TEXT OUT.dat
#include "device/Subcommand.h"
#include "device/tools/FileTool.h"
#include "device/tools/TextForms.h"

#include <iostream>

namespace tapvane::tools {
namespace {

constexpr std::string_view kSettingsSyntax =
    R"(The text form: one entry a line, '#' starts a comment, numbers are decimal or 0x hexadecimal.
  FIELD N          a field of the record by its name: version, enabled, showTrayIcon, enableOnReset,
                   doubleClickAction, doubleClickTimeout, holdAction, holdTimeout, dpadSelection,
                   centreButton, cursorMode, holdRepeatAfter, doubleClickRepeatAfter; fields left out take
                   the defaults of a new settings file
  reserved26 B...  the 14 reserved bytes at offset 26, when not all zero
  reserved40 B...  the 8 reserved bytes at offset 40, when not all zero
  exceptions       the file goes on after the record with the exception list (not in version 1)
  app NAME PATH    one application of the list, in order; the last may have a NAME only
      NAME and PATH are "UTF-16 text" with \" \\ \n \r \t \0 \uXXXX, or b"8-bit text" with \xHH in place of \u.
dump then build gives back the same bytes.
)";

// The format pairs two conversions that must undo each other: bytes go through parseSettingsImage
// to settingsText, and text goes through parseSettingsText to settingsImageBytes. The lambdas
// capture nothing, so the static object depends on no single call.
int runSettings(std::span<const std::string_view> args) {
    static const FileToolFormat format{
        "settings",
        ".dat",
        kSettingsSyntax,
        [](std::span<const std::uint8_t> bytes) { return settingsText(parseSettingsImage(bytes)); },
        [](std::string_view text) { return settingsImageBytes(parseSettingsText(text)); },
    };
    return runFileTool(format, args, std::cout, std::cerr);
}

// A namespace-scope object, so its constructor runs during static initialization; no other code
// here refers to it.
const cli::SubcommandRegistration registration(
    {"settings", "the settings file (TapvaneLite.dat) to text and back: dump FILE | build TEXT OUT",
     runSettings});

} // namespace
} // namespace tapvane::tools
