// tapvane layout dump FILE.lay | tapvane layout build TEXT OUT.lay
#include "device/Subcommand.h"
#include "device/tools/FileTool.h"
#include "device/tools/TextForms.h"

#include <iostream>

namespace tapvane::tools {
namespace {

int runLayout(std::span<const std::string_view> args) {
    static const FileToolFormat format{
        "layout",
        ".lay",
        [](std::span<const std::uint8_t> bytes) { return layoutText(parseLayoutImage(bytes)); },
        [](std::string_view text) { return layoutImageBytes(parseLayoutText(text)); },
    };
    return runFileTool(format, args, std::cout, std::cerr);
}

const cli::SubcommandRegistration
    registration({"layout", "layout files (*.lay) to text and back: dump FILE | build TEXT OUT", runLayout});

} // namespace
} // namespace tapvane::tools
