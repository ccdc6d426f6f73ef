// `tapvane layout check` on arbitrary file bytes: it never fails, and it agrees with the file tools' strict
// reader: a file that reader takes whole has no error, and one with neither errors nor bytes after its last
// entry is one that reader takes.
#include "device/check/LayoutCheck.h"
#include "device/tools/FileImage.h"

#include <algorithm>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tapvane;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto findings = check::checkLayout(bytes);
    const bool errors = std::any_of(findings.begin(), findings.end(), [](const check::Finding& f) {
        return f.severity == check::Severity::Error;
    });
    const bool trailing = std::any_of(findings.begin(), findings.end(), [](const check::Finding& f) {
        return f.key == "file" && f.field == "entries";
    });
    bool strict = true;
    try {
        (void)tools::parseLayoutImage(bytes);
    } catch (const tools::FormatError&) {
        strict = false;
    }
    if (strict && errors) __builtin_trap();
    if (!strict && !errors && !trailing) __builtin_trap();
    return 0;
}
