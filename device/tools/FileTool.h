// The common frame of the file tools: `tapvane <command> dump FILE` prints a file as text, `tapvane <command>
// build TEXT OUT` writes the file from text. Usage errors and unreadable or damaged input print one line on
// standard error naming the file and the fault and end with status 2; build writes nothing then.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::tools {

struct FileToolFormat {
    std::string_view command;   // "layout"
    std::string_view extension; // ".lay", for the usage line
    std::string_view syntax;    // the text form, for --help
    // Both throw on bad input: FormatError for file bytes, TextError for text.
    std::function<std::string(std::span<const std::uint8_t>)> dump;
    std::function<std::vector<std::uint8_t>(std::string_view)> build;
};

inline constexpr int kToolFailure = 2;

int runFileTool(const FileToolFormat& format, std::span<const std::string_view> args, std::ostream& out,
                std::ostream& err);

} // namespace tapvane::tools
