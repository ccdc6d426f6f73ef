/*
 * Loads the layout, settings record and exception list for a replay through the shared file
 * loaders, which take device paths. readDeviceInputs uses the root already mounted;
 * readServiceInputs mounts a temporary one, writes the host bytes to fixed paths in it, loads them
 * from there and unmounts. Both end in readFiles, so a missing settings file means the same to
 * both.
 */
#include "device/tune/ServiceInputs.h"

#include "device/image/SampleLayouts.h"
#include "device/sim/TemporaryRoot.h"
#include "shared/LayoutFile.h"
#include "shared/ServiceLayoutFile.h"
#include "shared/ServiceSettingsFile.h"
#include "shared/Streams.h"
#include "storage/Storage.h"
#include "ui/Exception.h"

#include <ce/files.h>

namespace tapvane::tune {
namespace {

constexpr std::u16string_view kLayoutPath = u"\\replay.lay";
constexpr std::u16string_view kSettingsPath = u"\\replay.dat";

bool writeDeviceFile(std::u16string_view path, const std::string& bytes) {
    HANDLE file = CreateFileW(std::u16string(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // CloseHandle stands first in the chain so that the handle is closed even when the write
    // failed. A short write counts as a failure too.
    return CloseHandle(file) && ok && written == bytes.size();
}

bool fileExists(std::u16string_view path) {
    return GetFileAttributesW(std::u16string(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool writeSampleLayout(std::u16string_view path) {
    try {
        OutFileStream file{std::u16string(path)};
        StreamWriter stream(&file);
        // The first sample stands in for an omitted layout file. It is written out as a file so
        // that it passes through the same loader as a host file.
        writeLayout(image::sampleLayouts().front().layout, stream);
        stream.close(true);
        return true;
    } catch (const vela::Exception&) {
        return false;
    }
}

bool readFiles(std::u16string_view layoutPath, std::optional<std::u16string_view> settingsPath,
               ServiceInputs& inputs) {
    if (!loadLayoutFile(*inputs.layout, layoutPath)) return false;
    // The service starts from a record of zeros and takes what the file holds over it.
    inputs.record = SettingsRecord{};
    // The defaults apply only when no path is given or no file is there; an existing file is
    // loaded straight over the zeros.
    if (settingsPath && fileExists(*settingsPath)) {
        loadSettingsFile(inputs.record, inputs.exceptions, *settingsPath);
    } else {
        applyDefaults(inputs.record);
    }
    return true;
}

// Returns the fault, or nothing on success. A root must be mounted already, since the paths
// written and read here are device paths.
std::optional<std::string> readInMountedRoot(const std::optional<tools::HostFileCopy>& layoutFile,
                                             const std::optional<tools::HostFileCopy>& settingsFile,
                                             ServiceInputs& inputs) {
    if (layoutFile) {
        if (!writeDeviceFile(kLayoutPath, layoutFile->bytes))
            return "cannot lay out the layout file '" + layoutFile->path.string() + "'";
    } else if (!writeSampleLayout(kLayoutPath)) {
        return "cannot lay out the sample layout";
    }
    if (settingsFile && !writeDeviceFile(kSettingsPath, settingsFile->bytes))
        return "cannot lay out the settings file '" + settingsFile->path.string() + "'";
    if (!readFiles(kLayoutPath, settingsFile ? std::optional(kSettingsPath) : std::nullopt, inputs)) {
        const std::string name = layoutFile ? "'" + layoutFile->path.string() + "'" : "the sample layout";
        return name + " is not a layout file (the service would not load it)";
    }
    return std::nullopt;
}

} // namespace

std::optional<ServiceInputs> readDeviceInputs(std::u16string_view layoutPath,
                                              std::u16string_view settingsPath, std::string& error) {
    ServiceInputs inputs;
    if (!readFiles(layoutPath, settingsPath, inputs)) {
        error = "the layout file does not load as the service loads it";
        return std::nullopt;
    }
    return inputs;
}

std::optional<ServiceInputs> readServiceInputs(const std::optional<tools::HostFileCopy>& layoutFile,
                                               const std::optional<tools::HostFileCopy>& settingsFile,
                                               std::string& error) {
    // Lives until the function returns, so it outlasts the unmount below.
    sim::TemporaryRoot root;
    if (root.path().empty()) {
        error = "cannot make a temporary device root";
        return std::nullopt;
    }
    if (auto why = ce::storage::mount(root.path())) {
        error = *why;
        return std::nullopt;
    }
    ServiceInputs inputs;
    auto fault = readInMountedRoot(layoutFile, settingsFile, inputs);
    // Unmounting comes before the look at the fault, so that a reported failure does not leave the
    // root mounted for whatever the process mounts next.
    ce::storage::unmount();
    if (fault) {
        error = *fault;
        return std::nullopt;
    }
    return inputs;
}

} // namespace tapvane::tune
