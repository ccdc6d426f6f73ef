#pragma once

#include "storage/Volume.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The device's storage as the device object and the tests drive it. Booting mounts a host folder as the
// device root; from then on the file, registry and shell calls of the device's programs work inside it.
// Shutting down unmounts it, which closes every file and search still open and releases the root.
//
// A device root holds the device's folders and files under the names they were created with, and three
// files of the device's own that its programs never see: "registry.json" (the registry, rewritten as a
// whole after every change), "registry.json.tmp" (the next registry while it is being written) and
// "device.lock" (locked while a device runs on the root).
namespace ce::storage {

// Mounts hostRoot (created when missing) as the device root. Nothing on success; otherwise one line
// naming the root and the fault, such as "device root /x is in use by another device", and nothing is
// mounted.
[[nodiscard]] std::optional<std::string> mount(const std::filesystem::path& hostRoot);
// Closes what the programs left open and releases the root; does nothing when nothing is mounted.
void unmount();
bool isMounted();

// The host path a device path stands for: existing folders and files under their stored names, the rest
// as written. Nothing when no root is mounted or the device would refuse the path. For the device image
// builder, which lays out folders and files before the programs start.
std::optional<std::filesystem::path> hostPath(std::u16string_view devicePath);

// The mounted volume, or nothing; file and registry calls fail with ERROR_NOT_READY without one.
std::shared_ptr<Volume> currentVolume();

} // namespace ce::storage
