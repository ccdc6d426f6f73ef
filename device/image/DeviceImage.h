// The device image: what a device root holds after the user installed Tapvane Lite and set it up once.
// The plan is plain data, so that it can be read and checked without a device; buildDeviceImage lays it
// out on a root through the device's own file, registry and shortcut calls.
#pragma once

#include "device/image/SampleLayouts.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tapvane::image {

inline constexpr std::u16string_view kInstallFolder = u"\\Program Files\\Tapvane Lite";
inline constexpr std::u16string_view kServicePath = u"\\Program Files\\Tapvane Lite\\TPVLServ.exe";
inline constexpr std::u16string_view kConfigPath = u"\\Program Files\\Tapvane Lite\\TapvaneLite.exe";
inline constexpr std::u16string_view kPickerLibraryPath = u"\\Program Files\\Tapvane Lite\\vela2003lib.dll";
inline constexpr std::u16string_view kSettingsPath = u"\\Program Files\\Tapvane Lite\\TapvaneLite.dat";
inline constexpr std::u16string_view kNotesPath = u"\\Windows\\notes.exe";
inline constexpr std::u16string_view kHelpPath = u"\\Windows\\peghelp.exe";
inline constexpr std::u16string_view kHomePath = u"\\Windows\\home.exe";
inline constexpr std::u16string_view kStartUpShortcut = u"\\Windows\\StartUp\\TPVNLS.lnk";
inline constexpr std::u16string_view kProgramsFolder = u"\\Windows\\Start Menu\\Programs";
inline constexpr std::u16string_view kLayoutFolder = u"\\My Documents\\Tapvane Lite";
inline constexpr std::u16string_view kSettingsKey = u"Software\\Tapvane Lite";
inline constexpr std::u16string_view kLayoutValue = u"LayoutFileName";

struct ImageShortcut {
    std::u16string path;
    std::u16string target;  // the shortcut's command line, quoted as the shell writes it
    std::u16string program; // the executable it starts
    bool startMenu = false; // an entry of the Start Menu, rather than the StartUp folder's
};

// What of the image a root gets beside its folders, programs and Start Menu shortcuts. The sim's device
// leaves the user's own files out, so that a first start of the configuration program can be tried.
struct ImageParts {
    bool startUpShortcut = true; // the service starts with the device
    bool userFiles = true;       // the sample layouts, the current layout and the default settings file
};

// A device library: a host shared library copied to its device path, whose bytes the device's loader maps.
struct ImageLibrary {
    std::u16string path;
    std::filesystem::path hostFile;
};

// A file of the user's own in the image.
struct ImageDocument {
    std::u16string path;
    std::string text;
};

// A shell application of the Start Menu: a shortcut whose target begins with a colon names a key under
// HKEY_LOCAL_MACHINE kShellApplicationsKey, whose value "1" is the command line that starts it.
struct ImageShellApplication {
    std::u16string name; // ":NOTES"
    std::u16string commandLine;
};

inline constexpr std::u16string_view kShellApplicationsKey = u"Software\\Microsoft\\Shell\\Rai";

// The host file of vela2003lib, found beside the running executable or where the build put it; nothing
// when neither has it.
std::optional<std::filesystem::path> pickerLibraryFile();

struct DeviceImagePlan {
    std::vector<std::u16string> folders;  // in creation order, parents first
    std::vector<std::u16string> programs; // executable files of the programs the device has
    std::vector<ImageLibrary> libraries;
    std::vector<ImageShellApplication> shellApplications;
    std::vector<ImageDocument> documents; // with the user's files
    std::vector<ImageShortcut> shortcuts;
    std::vector<SampleLayout> layouts;    // written into kLayoutFolder
    std::u16string currentLayout;         // the registry value kLayoutValue; empty for none
    bool defaultSettings = false;         // kSettingsPath written with the defaults
};

// `hasProgram` tells which executable paths the device can run; a Start Menu shortcut is made only for
// those, so that the menu never offers a program that cannot start.
DeviceImagePlan deviceImagePlan(const std::function<bool(std::u16string_view path)>& hasProgram,
                                ImageParts parts = {});

// Lays the plan out on the host folder `root` with the device's own calls, the layouts and the settings
// file through the project's writers (the settings with their defaults). Nothing on success, else one
// line naming the root or the device file at fault. The root must not be in use by a running device.
[[nodiscard]] std::optional<std::string>
buildDeviceImage(const std::filesystem::path& root,
                 const std::function<bool(std::u16string_view)>& hasProgram, ImageParts parts = {});

// Brings a device root made by an earlier version up to this image: the folders, each program the root
// does not have yet, and that program's Start Menu shortcut. What the root already holds (the user's
// files, settings, registry, the shortcuts as the user left them) stays as it is. Nothing on success, else
// one line naming the root or the device file at fault.
[[nodiscard]] std::optional<std::string> updateDeviceImage(const std::filesystem::path& root,
                                                           const std::function<bool(std::u16string_view)>& hasProgram);

// Copies the device root `from` into the folder `to` (made if missing), all but the lock of the device
// that runs on it, so that the copy boots as `from` would have. Nothing on success, else one line naming
// `from` and the fault.
[[nodiscard]] std::optional<std::string> copyDeviceRoot(const std::filesystem::path& from,
                                                        const std::filesystem::path& to);

// Nothing when no device runs on `root`, else the line that says so.
[[nodiscard]] std::optional<std::string> checkRootFree(const std::filesystem::path& root);

} // namespace tapvane::image
