// Whole files of the host read for the front ends and the file tools. A file that cannot be read (missing,
// a folder, a read error part way) gives a short description of the fault, never an exception, so that
// each caller can print its one line naming the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tapvane::tools {

// A host file read whole before it is used, with the path it came from for messages.
struct HostFileCopy {
    std::filesystem::path path;
    std::string bytes;
};

// The bytes of the file at `path`; nothing, and the fault in `fault` ("is a folder, not a file",
// "Input/output error" ...), when it cannot be read whole.
std::optional<std::string> readHostFile(const std::filesystem::path& path, std::string& fault);

// Everything on standard input up to its end, in the same way.
std::optional<std::string> readStandardInput(std::string& fault);

} // namespace tapvane::tools
