// The files of an emulator's device root that the binding uses, found on the host as the device finds them
// (names matched without regard to case, no link followed): the current layout named by the registry and
// the settings file beside the service. The device itself is not booted: the emulator may be running on
// the root.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tapvane::linuxkbd {

struct RootFile {
    std::optional<std::filesystem::path> path; // the host path; nothing when it cannot be named
    std::string fault;                          // why there is no path
};

// The current layout: the registry value "LayoutFileName" in the layout folder.
RootFile currentLayoutFile(const std::filesystem::path& root);
// "\Program Files\Tapvane Lite\TapvaneLite.dat".
RootFile settingsFile(const std::filesystem::path& root);
// The host folders that hold them (where they exist), and the root, which holds the registry.
std::vector<std::filesystem::path> deviceRootFolders(const std::filesystem::path& root);

} // namespace tapvane::linuxkbd
