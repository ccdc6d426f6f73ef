// `tapvane layout check`: a layout file read as a linter reads it. Every finding names the key and the field
// it is about: fake keys that form a loop, fakes that no press ever makes, codes that give what the key gives
// anyway, shifted entries that shadow a normal one, cycle strings with repeated characters or longer than the
// service or the editor keeps, codes the device's keypad never sends, and what the readers refuse or cut.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tapvane::check {

enum class Severity { Information, Warning, Error };

struct Finding {
    Severity severity;
    std::string key; // "normal 0x45 (e)", "shifted 0x31 (!)", "fake 0x46", or "file"
    std::string
        field; // "string", "shiftCode", "optionCode", "fakeCode", "keyType", "shiftKey", "entries" ...
    std::string message;
    friend bool operator==(const Finding&, const Finding&) = default;
};

// The service keeps a cycle string's length in one byte; the editor's String field is an edit of the
// device's default limit.
inline constexpr std::size_t kServiceStringLimit = 255;
inline constexpr std::size_t kEditorStringLimit = 30000;

// All findings of a layout file's bytes, in file order for the structure and then key by key.
std::vector<Finding> checkLayout(std::span<const std::uint8_t> bytes);

const char* severityName(Severity severity);

// The exit status of `tapvane layout check`: 2 with an error, 1 with a warning under --strict, else 0.
int exitStatus(const std::vector<Finding>& findings, bool strict);

nlohmann::ordered_json findingsJson(const std::string& file, const std::vector<Finding>& findings);
// One line a finding: "FILE: SEVERITY: KEY, FIELD: MESSAGE".
std::string findingsText(const std::string& file, const std::vector<Finding>& findings);

} // namespace tapvane::check
