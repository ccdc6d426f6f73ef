/*
 * Gets a host folder ready for a device and tells whether an image still has to be laid out in it.
 * prepareDeviceRoot refuses a non-folder, carries out a reset, creates the folder and tries a
 * write, in that order, and the first failure ends it with a message.
 */
#include "device/emulator/DeviceRoot.h"

#include <fstream>
#include <system_error>

namespace tapvane::emulator {
namespace fs = std::filesystem;
namespace {

// The storage layer keeps the registry and its lock beside the device's own folders; an image always
// has the Windows folder.
constexpr const char* kDeviceMarkers[] = {"registry.json", "device.lock", "Windows"};
constexpr const char* kProbeName = ".tapvane-write-probe";

std::string describe(const fs::path& root, const std::string& fault) {
    return "device root " + root.string() + " " + fault;
}

// False for a missing path too, which is why prepareDeviceRoot tests existence separately.
bool isEmptyFolder(const fs::path& root) {
    std::error_code ec;
    return fs::is_directory(root, ec) && fs::is_empty(root, ec);
}

} // namespace

// A single marker is enough, so a root with only part of its content is still recognised.
bool looksLikeDeviceRoot(const fs::path& root) {
    std::error_code ec;
    for (const char* marker : kDeviceMarkers)
        if (fs::exists(root / marker, ec)) return true;
    return false;
}

// Checks no markers before deleting, so the caller must know the root was Fresh; the folder itself
// stays.
void discardFreshRoot(const fs::path& root) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) fs::remove_all(entry.path(), ec);
}

PreparedRoot prepareDeviceRoot(const fs::path& root, bool reset) {
    std::error_code ec;
    const bool exists = fs::exists(root, ec);
    // In a failed result the state means nothing; callers have to look at the error first.
    if (exists && !fs::is_directory(root, ec)) return {RootState::Fresh, describe(root, "is not a folder")};

    if (reset && exists && !isEmptyFolder(root)) {
        if (!looksLikeDeviceRoot(root))
            return {RootState::Fresh, describe(root, "does not look like a device root; --reset leaves it alone")};
        fs::remove_all(root, ec);
        if (ec) return {RootState::Fresh, describe(root, "cannot be removed for --reset: " + ec.message())};
    }

    // Must be settled before the folder is created and probed, since afterwards a missing root
    // would exist. A root just removed by a reset counts as fresh here.
    const bool fresh = !fs::exists(root, ec) || isEmptyFolder(root);
    fs::create_directories(root, ec);
    if (ec) return {RootState::Fresh, describe(root, "cannot be created: " + ec.message())};

    // Permission bits do not tell everything (read-only mounts, other owners): try a write.
    const fs::path probe = root / kProbeName;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        // The flush forces the bytes out, so a failing write shows up here and not unnoticed when
        // the stream closes.
        if (!out || !(out << "probe") || !out.flush())
            return {RootState::Fresh, describe(root, "cannot be written")};
    }
    fs::remove(probe, ec);
    return {fresh ? RootState::Fresh : RootState::Existing, ""};
}

} // namespace tapvane::emulator
