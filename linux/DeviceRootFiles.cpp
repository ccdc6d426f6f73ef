/*
 * Finds on the host the files of an emulator's device root. The settings file has a fixed device
 * path, while the layout's path is built from a name read out of the registry file, so that lookup
 * can fail before any path is walked. Both paths then go through the same walk, which matches each
 * name against the real folders and collects the host's own spelling. Failures come back as text
 * in the fault string, never as exceptions raised here, and nothing is written to the root.
 */
#include "linux/DeviceRootFiles.h"

#include "device/image/DeviceImage.h"
#include "device/tools/HostFile.h"
#include "shared/FileFormats.h"
#include "storage/CaseFold.h"
#include "storage/DevicePath.h"
#include "storage/HostFolder.h"
#include "storage/RegistryFile.h"
#include "storage/RegistryTree.h"
#include "storage/TextCodec.h"

#include <ce/registry.h>

#include <fcntl.h>

namespace tapvane::linuxkbd {
namespace fs = std::filesystem;
namespace {

constexpr const char* kRegistryFileName = "registry.json";

// The host path of a device path, walked one name at a time from the root; nothing when a folder on the
// way is missing.
std::optional<fs::path> hostPathOf(const fs::path& root, std::u16string_view devicePath, std::string& fault) {
    // The path is parsed before anything is opened, so a malformed one never touches the host. The
    // walk then keeps two things in step: the open folder used for lookups and the host path built
    // up as the result.
    const auto parsed = ce::storage::parseDevicePath(devicePath, ce::storage::PathUse::Name);
    if (parsed.error != 0) {
        fault = "is not a usable device path";
        return std::nullopt;
    }
    ce::storage::Fd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        fault = "the device root " + root.string() + " cannot be opened";
        return std::nullopt;
    }
    fs::path path = root;
    const auto& names = parsed.path.components;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ce::storage::HostEntry entry;
        if (ce::storage::lookup(folder.get(), names[i], i == 0, entry) != 0) {
            fault = "is not a usable device path";
            return std::nullopt;
        }
        path /= entry.hostName;
        // The last name is taken without a look at its kind, so a returned path does not prove
        // that a regular file stands there; the caller learns that on reading it.
        if (i + 1 == names.size()) break;
        if (entry.kind != ce::storage::EntryKind::Folder) {
            fault = "is missing";
            return std::nullopt;
        }
        // The next folder is opened relative to the one already open, by the name the host uses,
        // not by the device's spelling.
        folder = ce::storage::openFolder(folder.get(), entry.hostName);
        if (!folder.valid()) {
            fault = "cannot be opened";
            return std::nullopt;
        }
    }
    return path;
}

std::string shown(std::u16string_view devicePath) {
    return ce::storage::toUtf8(ce::storage::withoutLoneSurrogates(devicePath)).value_or("?");
}

// The current layout's file name, from the registry file of the root.
std::optional<std::u16string> layoutFileName(const fs::path& root, std::string& fault) {
    const fs::path registryPath = root / kRegistryFileName;
    const auto text = tools::readHostFile(registryPath, fault);
    if (!text) {
        // The reader has put its reason into the fault; the file's path goes in front of it.
        fault = registryPath.string() + ": " + fault;
        return std::nullopt;
    }
    ce::storage::RegistryRoots roots;
    if (const std::string error = ce::storage::registryFromText(*text, roots); !error.empty()) {
        fault = registryPath.string() + ": " + error;
        return std::nullopt;
    }
    std::vector<std::u16string> names;
    ce::storage::splitKeyPath(image::kSettingsKey, names);
    const ce::storage::RegistryKey* key = roots[ce::storage::RootKey::CurrentUser].get();
    for (const auto& name : names) {
        // Subkeys are stored under their folded names, so the name must be folded the same way or
        // a difference in case would miss the key.
        const auto sub = key->subkeys.find(ce::storage::fold(name));
        if (sub == key->subkeys.end()) key = nullptr;
        if (key == nullptr) break;
        key = sub->second.get();
    }
    const auto noLayout = [&]() -> std::optional<std::u16string> {
        fault = "no current layout is chosen (the registry value \"LayoutFileName\" is missing)";
        return std::nullopt;
    };
    if (key == nullptr) return noLayout();
    const auto value = key->values.find(ce::storage::fold(image::kLayoutValue));
    if (value == key->values.end() || value->second.type != REG_SZ) return noLayout();
    const auto& data = value->second.data;
    std::u16string name;
    // The data is UTF-16 with the low byte first: the bytes 41 00 give 0x0041, "A". Reading ends
    // at the first zero unit or at the end of the data, so a missing terminator does no harm and
    // an odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) break;
        name += unit;
    }
    // An empty name would make a path that names the layout folder itself, so it counts as no
    // choice.
    if (name.empty()) return noLayout();
    return name;
}

RootFile fileAt(const fs::path& root, std::u16string_view devicePath) {
    RootFile file;
    file.path = hostPathOf(root, devicePath, file.fault);
    // A fault such as "is missing" has no subject yet; the device path supplies it.
    if (!file.path) file.fault = shown(devicePath) + " " + file.fault;
    return file;
}

} // namespace

RootFile currentLayoutFile(const fs::path& root) {
    RootFile file;
    const auto name = layoutFileName(root, file.fault);
    if (!name) return file;
    // The service loads the layout from a path of at most 260 characters.
    const std::u16string devicePath = std::u16string(image::kLayoutFolder) + u"\\" + *name;
    // The length is that of the whole device path, folder and separator included, although the
    // message shows only the name.
    if (devicePath.size() >= kPathBufferLength) {
        file.fault = "the current layout's name is too long: " + shown(*name);
        return file;
    }
    return fileAt(root, devicePath);
}

RootFile settingsFile(const fs::path& root) {
    return fileAt(root, image::kSettingsPath);
}

std::vector<fs::path> deviceRootFolders(const fs::path& root) {
    // The root is listed whatever else is found. A folder that cannot be resolved is left out and
    // its fault dropped, since the caller gets only the list.
    std::vector<fs::path> folders{root};
    std::string fault;
    for (const std::u16string_view folder : {image::kLayoutFolder, image::kInstallFolder})
        if (auto path = hostPathOf(root, folder, fault)) folders.push_back(*path);
    return folders;
}

} // namespace tapvane::linuxkbd
