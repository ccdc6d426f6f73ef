#include "device/check/LayoutCheckCommand.h"

#include "device/check/LayoutCheck.h"
#include "device/tools/HostFile.h"

#include <iostream>
#include <optional>
#include <string>

namespace tapvane::check {
namespace {

constexpr int kUsageError = 2;

constexpr std::string_view kHelp =
    R"help(usage: tapvane layout check [--strict] [--json] FILE.lay

Reads a layout file as the service and the key layout editor read it and reports, one line a finding
with the key and the field it is about:
  error        what a reader refuses or misreads: a missing magic, a file that ends inside the tables or
               an entry, a text tag that is neither UTF-16 nor 8-bit, a length past the end of the file
  warning      fake keys that form a loop (with the chain), fakes that no press makes (a key not defined
               as VKey, or one that neither the keypad nor a fake or code sends), entries of such keys, a
               key faked with itself, a shift or option code that gives what the key gives anyway, a VKey
               entry in the shifted set that shadows the normal one, a cycle string that shows a character
               twice or is longer than the service keeps (255) or the editor's String field holds (30000),
               a key or code type of no meaning, bytes after the last entry
  information  codes the device's keypad never sends, 8-bit texts, a version other than 1, a fake code
               kept while its key is not faked
Keys are named by their set and code with the character they type: "normal 0x45 (e)"; fakes, which
both sets share, as "key 0x46".

  --strict   exit 1 when there are warnings (and no errors)
  --json     one object: {"file", "findings": [{"severity", "key", "field", "message"}, ...], "errors",
             "warnings", "information"}

Exit status: 2 on errors (or when the file cannot be read), 1 on warnings with --strict, else 0.
)help";

int usage(const std::string& message) {
    std::cerr << "tapvane layout check: " << message << " (try 'tapvane layout check --help')\n";
    return kUsageError;
}

} // namespace

int runLayoutCheck(std::span<const std::string_view> args) {
    bool strict = false, json = false;
    std::optional<std::string> file;
    for (const std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (arg == "--strict") {
            strict = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg.starts_with("--")) {
            return usage("unknown option '" + std::string(arg) + "'");
        } else if (file) {
            return usage("one file at a time");
        } else {
            file = std::string(arg);
        }
    }
    if (!file) return usage("no layout file given");

    std::string fault;
    const auto content = tools::readHostFile(*file, fault);
    if (!content) {
        std::cerr << "tapvane: " << *file << ": cannot read: " << fault << "\n";
        return kUsageError;
    }
    const auto findings =
        checkLayout({reinterpret_cast<const std::uint8_t*>(content->data()), content->size()});
    if (json) {
        std::cout << findingsJson(*file, findings).dump() << "\n";
    } else {
        std::cout << findingsText(*file, findings);
    }
    std::cout << std::flush;
    if (!std::cout) {
        std::cerr << "tapvane layout check: cannot write the findings\n";
        return kUsageError;
    }
    return exitStatus(findings, strict);
}

} // namespace tapvane::check
