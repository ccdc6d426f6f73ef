/*
 * Keeps the one mounted volume of the process and hands out shared references to it. mount fills
 * the slot and unmount empties it, while currentVolume copies the pointer under the same mutex, so
 * a caller's volume stays alive even when it is unmounted meanwhile. hostPath walks the host
 * folders one component at a time under the volume's own mutex.
 */
#include "storage/Storage.h"

#include "storage/DevicePath.h"
#include "storage/HostFolder.h"
#include "storage/TextCodec.h"

#include <mutex>

namespace ce::storage {
namespace {

std::mutex mountMutex;
std::shared_ptr<Volume> mounted;

} // namespace

std::optional<std::string> mount(const std::filesystem::path& hostRoot) {
    std::lock_guard lock(mountMutex);
    // The mutex is held until the slot is filled, so two mounts at once cannot both succeed.
    if (mounted) return "cannot mount device root " + hostRoot.string() + ": device root " +
                        mounted->hostRoot().string() + " is already mounted";
    std::string error;
    auto volume = Volume::open(hostRoot, error);
    if (!volume) return error;
    mounted = std::move(volume);
    return std::nullopt;
}

void unmount() {
    std::shared_ptr<Volume> volume;
    {
        std::lock_guard lock(mountMutex);
        volume.swap(mounted);
    }
    // Runs after mountMutex is released, so closing a handle may call currentVolume without
    // deadlock.
    if (volume) volume->closeHandles();
}

bool isMounted() { return currentVolume() != nullptr; }

std::shared_ptr<Volume> currentVolume() {
    std::lock_guard lock(mountMutex);
    return mounted;
}

std::optional<std::filesystem::path> hostPath(std::u16string_view devicePath) {
    auto volume = currentVolume();
    if (!volume) return std::nullopt;
    ParsedPath parsed = parseDevicePath(devicePath, PathUse::Name);
    if (parsed.error) return std::nullopt;
    std::lock_guard lock(volume->mutex());
    // Walk as far as the folders exist, with their stored names; the rest of the path is new, as written.
    std::filesystem::path result = volume->hostRoot();
    Fd folder;
    int at = volume->rootFd();
    const auto& parts = parsed.path.components;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        HostEntry entry;
        if (lookup(at, parts[i], i == 0, entry) != 0 || entry.kind == EntryKind::Refused) return std::nullopt;
        result /= entry.hostName;
        // The last component may be a file, a folder or missing; a file any earlier ends the walk
        // with nothing.
        if (i + 1 == parts.size()) break;
        if (entry.kind == EntryKind::File) return std::nullopt;
        if (entry.kind == EntryKind::Missing) {
            // For a\b\c with only a present, b was appended above and c is added here, without a
            // lookup.
            for (std::size_t k = i + 1; k < parts.size(); ++k) {
                auto name = toUtf8(parts[k]);
                if (!name) return std::nullopt;
                result /= *name;
            }
            break;
        }
        folder = openFolder(at, entry.hostName);
        if (!folder.valid()) return std::nullopt;
        at = folder.get();
    }
    return result;
}

} // namespace ce::storage
