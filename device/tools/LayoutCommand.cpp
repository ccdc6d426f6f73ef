// tapvane layout dump FILE.lay | tapvane layout build TEXT OUT.lay | tapvane layout check FILE.lay
#include "device/check/LayoutCheckCommand.h"
#include "device/Subcommand.h"
#include "device/tools/FileTool.h"
#include "device/tools/TextForms.h"

#include <iostream>

namespace tapvane::tools {
namespace {

constexpr std::string_view kLayoutSyntax =
    R"(The text form: one entry a line, '#' starts a comment, numbers are decimal or 0x hexadecimal.
  version N                the file's version (1 when left out)
  shift-key VK             the selection modifier (0 = Caps Lock)
  reserved N               the reserved byte
  fake VK flag=N code=VK   "Fake this key with" of a virtual key, for both key sets
  key SET VK type=T [shift=CODE] [option=CODE] [comment=TEXT] [string=TEXT]
      SET is normal or shifted; T is vkey, char or a number; CODE is none, vkey:VK, char:'c' or TYPE:CODE;
      TEXT is "UTF-16 text" with \" \\ \n \r \t \0 \uXXXX, or b"8-bit text" with \xHH in place of \u;
      a string has at most 255 characters (the service keeps its length in one byte).
dump then build gives back the same bytes.
'tapvane layout check [--strict] [--json] FILE.lay' reports the file's loops, dead fakes, shadowed entries,
overlong texts and what the readers refuse (see 'tapvane layout check --help').
)";

int runLayout(std::span<const std::string_view> args) {
    if (!args.empty() && args[0] == "check") return check::runLayoutCheck(args.subspan(1));
    static const FileToolFormat format{
        "layout",
        ".lay",
        kLayoutSyntax,
        [](std::span<const std::uint8_t> bytes) { return layoutText(parseLayoutImage(bytes)); },
        [](std::string_view text) { return layoutImageBytes(parseLayoutText(text)); },
    };
    return runFileTool(format, args, std::cout, std::cerr);
}

const cli::SubcommandRegistration registration(
    {"layout",
     "layout files (*.lay) to text and back, and their findings: dump FILE | build TEXT OUT | check FILE",
     runLayout});

} // namespace
} // namespace tapvane::tools
