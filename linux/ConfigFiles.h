// The layout and settings files the binding runs on: those of an emulator's device root (its current layout
// and its settings file) or files named directly. A change takes effect between keys; a file that does not
// read keeps the one in force, with one line naming the file and the fault.
#pragma once

#include "device/tools/FileImage.h"
#include "linux/KeyboardCore.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tapvane::linuxkbd {

struct ConfigPaths {
    std::filesystem::path deviceRoot;                // for what is not given directly
    std::optional<std::filesystem::path> layout;     // --layout
    std::optional<std::filesystem::path> settings;   // --settings
};

// The engine's layout from the image of a layout file: cycle strings of more than 255 characters keep
// their first 255, 8-bit strings are read in the device's code page, as the service reads the file.
std::unique_ptr<ServiceKeyLayout> serviceLayoutOf(const tools::LayoutImage& image);
// The record the service takes from a settings file's image, given the one in force (a record of a later
// version takes the service's defaults).
SettingsRecord serviceRecordOf(const tools::SettingsImage& image, const SettingsRecord& inForce);

class ConfigFiles final : public ConfigSource {
public:
    using Report = std::function<void(const std::string&)>;
    ConfigFiles(ConfigPaths paths, Report report) : paths_(std::move(paths)), report_(std::move(report)) {}

    // The first reading: false when a file named directly does not read (its line has been reported). The
    // device root's files may be missing, and say so.
    bool start(ServiceKeyLayout& layout, SettingsRecord& record);
    // Reads again what changed since it was read (when told that something may have changed, or always
    // without a watcher).
    void refresh(ServiceKeyLayout& layout, SettingsRecord& record) override;
    void markChanged() { changed_ = true; }
    void setWatched(bool watched) { watched_ = watched; }
    // Whether a file that was read says so (the daemon does; --check does not).
    void setAnnounceLoads(bool announce) { announceLoads_ = announce; }
    // The folders whose changes may concern the files.
    std::vector<std::filesystem::path> folders() const;

    // The files in force, for --check and the messages.
    std::optional<std::filesystem::path> layoutPath() const;
    std::optional<std::filesystem::path> settingsPath() const;

private:
    struct Signature {
        bool present = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Signature& other) const;
    };
    struct Tracked {
        std::optional<std::filesystem::path> path;
        Signature signature;
        bool seen = false;
        std::string fault; // the last one reported: a fault is said once, not at every key
    };
    enum class Outcome { Unchanged, Loaded, Failed };
    static Signature signatureOf(const std::filesystem::path& path);
    // Reads the file again when it is another or has changed; `apply` throws FormatError on bad bytes.
    Outcome refreshFile(Tracked& tracked, const std::optional<std::filesystem::path>& path,
                        const std::string& missing, const char* kind, const char* keeps,
                        const std::function<void(const std::string&)>& apply);
    Outcome refreshLayout(ServiceKeyLayout& layout, bool first);
    Outcome refreshSettings(SettingsRecord& record, bool first);
    // The path of the file now, and the fault when there is none.
    std::optional<std::filesystem::path> currentLayout(std::string& fault) const;
    std::optional<std::filesystem::path> currentSettings(std::string& fault) const;

    ConfigPaths paths_;
    Report report_;
    Tracked layout_;
    Tracked settings_;
    bool changed_ = false;
    bool watched_ = false;
    bool announceLoads_ = true;
};

} // namespace tapvane::linuxkbd
