/*
 * Finds the layout and settings files, reads them and puts their contents into the service's
 * structures. start() loads both once; refresh() looks again and reloads a file only when its path
 * or its stat signature differs from the last attempt. Both go through refreshFile(), which leaves
 * the values in force alone when a file is missing or does not parse, and reports a fault once
 * rather than on each pass. A file named in paths_ takes precedence over the one looked up in the
 * device root.
 */
#include "linux/ConfigFiles.h"

#include "device/tools/HostFile.h"
#include "linux/DeviceRootFiles.h"
#include "shared/FileFormats.h"

#include <ce/nls.h>

#include <algorithm>

namespace tapvane::linuxkbd {
namespace fs = std::filesystem;
namespace {

// The service keeps a cycle string's length in one byte.
constexpr std::size_t kMaxStringLength = 255;

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies the first `kept` units and adds a terminator; the caller ensures that the text has that
// many. In the Bytes form each unit holds one byte of the ANSI code page, so the bytes are
// gathered first and converted together, which keeps multi-byte characters whole.
std::unique_ptr<char16_t[]> stringCopy(const tools::FileText& text, std::size_t kept) {
    auto copy = std::make_unique<char16_t[]>(kept + 1);
    if (text.form == tools::FileText::Form::Bytes) {
        std::string bytes;
        for (std::size_t i = 0; i < kept; ++i)
            bytes += static_cast<char>(text.units[i]);
        // MultiByteToWideChar treats a length of zero as an error; an empty string needs only the
        // terminator.
        if (kept > 0)
            MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(kept), copy.get(), static_cast<int>(kept));
    } else {
        std::copy_n(text.units.begin(), kept, copy.get());
    }
    copy[kept] = 0;
    return copy;
}

} // namespace

std::unique_ptr<ServiceKeyLayout> serviceLayoutOf(const tools::LayoutImage& image) {
    auto layout = std::make_unique<ServiceKeyLayout>();
    layout->shiftKey = image.shiftKey;
    layout->reserved = image.reserved;
    layout->keyType = image.keyType;
    layout->fakeFlag = image.fakeFlag;
    layout->fakeCode = image.fakeCode;
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            // Keys of type 0 keep what the fresh layout holds, whatever the image has in their
            // entries.
            if (image.keyType[set][vk] == 0) continue;
            const auto& entry = image.entries[set][vk];
            layout->shiftCode[set][vk] = entry.shiftCode;
            layout->optionCode[set][vk] = entry.optionCode;
            // Cut before the cast below: 300 units become 255, where a bare cast to one byte would
            // leave 44.
            const std::size_t kept = std::min(entry.string.units.size(), kMaxStringLength);
            layout->string[set][vk] = stringCopy(entry.string, kept);
            layout->stringLength[set][vk] = static_cast<std::uint8_t>(kept);
        }
    }
    return layout;
}

// A record up to the known version is taken whole. From a newer one only the version number is
// taken; the other fields start from the record in force and then go through
// applyServiceDefaults().
SettingsRecord serviceRecordOf(const tools::SettingsImage& image, const SettingsRecord& inForce) {
    if (image.record.version <= kSettingsVersion) return image.record;
    SettingsRecord record = inForce;
    record.version = image.record.version;
    applyServiceDefaults(record);
    return record;
}

// Size and time alone could miss a file swapped for another by a rename; the inode shows it.
// Nanoseconds tell apart two writes within one second.
bool ConfigFiles::Signature::operator==(const Signature& other) const {
    return present == other.present && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

ConfigFiles::Signature ConfigFiles::signatureOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return Signature{true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// A named file is returned without checking that it exists, and `fault` is then left untouched; a
// missing one shows up when it is read.
std::optional<fs::path> ConfigFiles::currentLayout(std::string& fault) const {
    if (paths_.layout) return paths_.layout;
    RootFile file = currentLayoutFile(paths_.deviceRoot);
    fault = file.fault;
    return file.path;
}

std::optional<fs::path> ConfigFiles::currentSettings(std::string& fault) const {
    if (paths_.settings) return paths_.settings;
    RootFile file = settingsFile(paths_.deviceRoot);
    fault = file.fault;
    return file.path;
}

std::optional<fs::path> ConfigFiles::layoutPath() const {
    std::string fault;
    return currentLayout(fault);
}

std::optional<fs::path> ConfigFiles::settingsPath() const {
    std::string fault;
    return currentSettings(fault);
}

std::vector<fs::path> ConfigFiles::folders() const {
    std::vector<fs::path> result;
    if (!paths_.layout || !paths_.settings) result = deviceRootFolders(paths_.deviceRoot);
    // A bare file name has an empty parent path, which stands for the current folder. Two files in
    // one folder list it twice.
    for (const auto& file : {paths_.layout, paths_.settings})
        if (file) result.push_back(file->parent_path().empty() ? fs::path(".") : file->parent_path());
    return result;
}

ConfigFiles::Outcome ConfigFiles::refreshFile(Tracked& tracked, const std::optional<fs::path>& path,
                                              const std::string& missing, const char* kind, const char* keeps,
                                              const std::function<void(const std::string&)>& apply) {
    // Resetting the tracked state makes a file that turns up later count as new. The fault text is
    // kept, so the same message is not repeated on the next pass.
    if (!path) {
        const std::string fault = std::string(kind) + ": " + missing + "; " + keeps;
        if (fault != tracked.fault) report_(fault);
        tracked = Tracked{};
        tracked.fault = fault;
        return Outcome::Failed;
    }
    // Taken before the read: if the file is written meanwhile, its signature no longer matches the
    // stored one and the next pass reads it again.
    const Signature signature = signatureOf(*path);
    // This also holds for a file that failed last time: it is not parsed again until it changes.
    if (tracked.seen && tracked.path == path && tracked.signature == signature) return Outcome::Unchanged;
    // Saved before the reset below, so that a changed file failing with the same message is not
    // reported twice.
    std::string previousFault = std::move(tracked.fault);
    tracked = Tracked{path, signature, true, {}};
    std::string fault;
    const auto bytes = tools::readHostFile(*path, fault);
    try {
        // A failed read joins the parse errors, so both are reported and tracked in one place.
        if (!bytes) throw tools::FormatError(fault);
        apply(*bytes);
    } catch (const tools::FormatError& error) {
        tracked.fault = std::string(kind) + " " + path->string() + ": " + error.what() + "; " + keeps;
        if (tracked.fault != previousFault) report_(tracked.fault);
        return Outcome::Failed;
    }
    if (announceLoads_) report_(std::string(kind) + " " + path->string() + " in force");
    return Outcome::Loaded;
}

ConfigFiles::Outcome ConfigFiles::refreshLayout(ServiceKeyLayout& layout, bool first) {
    std::string missing;
    const auto path = currentLayout(missing);
    // A file named on the command line that does not read at the start ends the program (start() says so);
    // the device root's may come right later, and until then every key passes.
    const char* keeps = !first ? "the layout in force stays" : paths_.layout ? "nothing is grabbed" : "every key passes";
    return refreshFile(layout_, path, missing, "layout", keeps,
                       [&](const std::string& bytes) {
                           // Parsed and converted in full before the move: if the parser throws,
                           // the layout in force is still whole.
                           auto loaded = serviceLayoutOf(tools::parseLayoutImage(bytesOf(bytes)));
                           layout = std::move(*loaded);
                       });
}

ConfigFiles::Outcome ConfigFiles::refreshSettings(SettingsRecord& record, bool first) {
    std::string missing;
    const auto path = currentSettings(missing);
    const char* keeps = !first            ? "the settings in force stay"
                        : paths_.settings ? "nothing is grabbed"
                                          : "every key passes until there are settings";
    return refreshFile(settings_, path, missing, "settings", keeps,
                       [&](const std::string& bytes) {
                           // `record` is both the fallback for a newer version and the target; it
                           // is assigned only after parsing and conversion have succeeded.
                           record = serviceRecordOf(tools::parseSettingsImage(bytesOf(bytes)), record);
                       });
}

// False only when a file named in paths_ fails. A named layout that fails ends the start before
// the settings are tried; a failure in the device root still counts as a start.
bool ConfigFiles::start(ServiceKeyLayout& layout, SettingsRecord& record) {
    if (refreshLayout(layout, true) == Outcome::Failed && paths_.layout) return false;
    return refreshSettings(record, true) != Outcome::Failed || !paths_.settings;
}

void ConfigFiles::refresh(ServiceKeyLayout& layout, SettingsRecord& record) {
    // With a watch in place, nothing is examined until a change is flagged; without one, each call
    // compares the signatures of both files.
    if (watched_ && !changed_) return;
    changed_ = false;
    refreshLayout(layout, false);
    refreshSettings(record, false);
}

} // namespace tapvane::linuxkbd
