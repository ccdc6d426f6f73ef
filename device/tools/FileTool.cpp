/*
 * Runs one dump or build: checks the arguments, reads the whole input, converts it with the
 * format's callback and writes the result. A build converts completely before the output is
 * opened, so bad text leaves an existing output file as it was. The exception type documented for
 * each callback is caught here and becomes a message and kToolFailure.
 */
#include "device/tools/FileTool.h"

#include "device/tools/FileImage.h"
#include "device/tools/HostFile.h"
#include "device/tools/TextSyntax.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace tapvane::tools {
namespace {

// Writes beside the target and renames over it, so that a failed write never leaves half a file.
bool writeHostFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& fault) {
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    // The temporary lies in the target's own folder, so the rename stays on one file system and
    // replaces the target in one step. The process id keeps simultaneous runs apart: process 42
    // writes out.lay by way of out.lay.tmp-42.
    temporary += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            fault = std::strerror(errno);
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing pushes out what is still buffered, so the check after it also sees errors that
        // show up only at the end, such as a full disk.
        out.close();
        if (!out) {
            fault = "write error";
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        fault = ec.message();
        // The message is copied into fault first, because remove overwrites ec.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

int failure(std::ostream& err, std::string_view file, std::string_view fault,
            std::string_view separator = ": ") {
    err << "tapvane: " << file << separator << fault << "\n";
    return kToolFailure;
}

void printUsage(const FileToolFormat& format, std::ostream& err) {
    err << "tapvane " << format.command << ": usage: tapvane " << format.command << " dump FILE"
        << format.extension << " | tapvane " << format.command << " build TEXT OUT" << format.extension
        << "\n";
}

} // namespace

int runFileTool(const FileToolFormat& format, std::span<const std::string_view> args, std::ostream& out,
                std::ostream& err) {
    // Help that was asked for goes to out with status 0; the same usage line for wrong arguments
    // goes to err with kToolFailure.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        printUsage(format, out);
        out << "\n" << format.syntax;
        return 0;
    }
    // The exact counts are what make args[1], and args[2] for a build, valid to read further down.
    const bool dump = args.size() == 2 && args[0] == "dump";
    const bool build = args.size() == 3 && args[0] == "build";
    if (!dump && !build) {
        printUsage(format, err);
        return kToolFailure;
    }

    const std::string input(args[1]);
    std::string fault;
    const auto content = readHostFile(input, fault);
    if (!content) return failure(err, input, "cannot read: " + fault);

    if (dump) {
        try {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(content->data());
            // Without the flush a failed write could still sit in the buffer when the stream is
            // checked below.
            out << format.dump({bytes, content->size()}) << std::flush;
        } catch (const FormatError& e) {
            return failure(err, input, e.what());
        }
        // A dump redirected into a file on a full disk must not pass for a whole one.
        if (!out) return failure(err, "standard output", "cannot write the dump of " + input);
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = format.build(*content);
    } catch (const TextError& e) {
        return failure(err, input, e.what(), ":"); // file:line:column: fault
    }
    const std::string output(args[2]);
    if (!writeHostFile(output, bytes, fault)) return failure(err, output, "cannot write: " + fault);
    return 0;
}

} // namespace tapvane::tools
