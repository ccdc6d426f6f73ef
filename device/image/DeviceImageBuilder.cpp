/*
 * Carries out a DeviceImagePlan on a device root, and also copies a root or tests whether it is
 * free. Building and updating share one path: mount the root, ask deviceImagePlan what belongs on
 * it, make the folders, then write the plan's parts through small helpers that each return nothing
 * or one line of error. The first error ends the run, and what was written before it stays. The
 * device calls in the helpers act on the mounted root, so a MountedRoot must be alive around them.
 * copyDeviceRoot works on host files alone and mounts nothing.
 */
#include "device/image/DeviceImage.h"

#include "shared/LayoutFile.h"
#include "shared/LayoutName.h"
#include "shared/SettingsFile.h"
#include "shared/Streams.h"
#include "storage/Storage.h"
#include "ui/Exception.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/registry.h>
#include <ce/shortcuts.h>

#include <fstream>
#include <iterator>

namespace tapvane::image {
namespace {

// Works per UTF-16 unit: each unit from 0x80 up becomes one '?', so a surrogate pair gives two and
// the length never changes.
std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The image is laid out before any program runs, so there is no service yet to be told of the settings.
class NoServiceYet final : public CommandSender {
public:
    LRESULT sendCommand(WPARAM, ULONG_PTR, DWORD, const void*) override { return 0; }
};

// The root stays mounted only while the image is written.
class MountedRoot {
public:
    explicit MountedRoot(const std::filesystem::path& root) : error_(ce::storage::mount(root)) {}
    ~MountedRoot() {
        // Unmounts only what this object mounted; after a failed mount there is nothing of its own
        // to release.
        if (!error_) ce::storage::unmount();
    }
    // A copy would unmount the same root a second time.
    MountedRoot(const MountedRoot&) = delete;
    MountedRoot& operator=(const MountedRoot&) = delete;
    const std::optional<std::string>& error() const { return error_; }

private:
    std::optional<std::string> error_;
};

// For example, u"\\Windows", "create the folder" and code 5 give "device image: cannot create the
// folder \Windows (error 5)".
std::string fault(std::u16string_view devicePath, const std::string& what, DWORD code) {
    return "device image: cannot " + what + " " + narrow(devicePath) + " (error " + std::to_string(code) + ")";
}

std::optional<std::string> makeFolder(const std::u16string& path) {
    // A folder that is already there counts as made, which lets an update run over a filled root.
    // CreateDirectoryW makes only the last part of the path, so the parent must exist by now.
    if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return std::nullopt;
    return fault(path, "create the folder", GetLastError());
}

// A program's file on the device: the device runs the program registered under its path, so the file
// only has to be there for the shell, the file pickers and GetFileAttributesW to see it.
std::optional<std::string> writeProgramFile(const std::u16string& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fault(path, "create", GetLastError());
    const std::string body = "Tapvane device program " + narrow(path) + "\n";
    DWORD written = 0;
    // A write that stores fewer bytes than asked counts as failed, even when WriteFile itself
    // reports success.
    const bool ok = WriteFile(file, body.data(), static_cast<DWORD>(body.size()), &written, nullptr) &&
                    written == body.size();
    // Taken before CloseHandle, which may set an error code of its own.
    const DWORD code = GetLastError();
    CloseHandle(file);
    return ok ? std::nullopt : std::optional(fault(path, "write", code));
}

// Writes bytes to a device file, replacing what it held.
std::optional<std::string> writeDeviceFile(const std::u16string& path, std::string_view bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fault(path, "create", GetLastError());
    DWORD written = 0;
    // Empty content needs no WriteFile call, since CREATE_ALWAYS has already left an empty file.
    const bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                      written == bytes.size());
    const DWORD code = GetLastError();
    CloseHandle(file);
    return ok ? std::nullopt : std::optional(fault(path, "write", code));
}

// Nothing means the file could not be opened, which differs from an empty string for a file
// without content.
std::optional<std::string> readDeviceFile(const std::u16string& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char chunk[1 << 16];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

// A library's file: the host library's bytes, written again only when they changed.
std::optional<std::string> writeLibraryFile(const ImageLibrary& library) {
    std::ifstream in(library.hostFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A host file that cannot be opened leaves the stream failed but not at its end, so it is
    // reported here instead of being stored as an empty library.
    if (!in.good() && !in.eof()) return fault(library.path, "read the library for", ERROR_READ_FAULT);
    // An empty optional equals no string, so a library missing from the root always goes on to be
    // written.
    if (readDeviceFile(library.path) == bytes) return std::nullopt;
    return writeDeviceFile(library.path, bytes);
}

std::optional<std::string> writeShellApplication(const ImageShellApplication& application) {
    const std::u16string key = std::u16string(kShellApplicationsKey) + u"\\" + application.name;
    HKEY handle = nullptr;
    DWORD disposition = 0;
    // Opens the key when it already exists, so an update can store the value again. Registry calls
    // return their error code, which is why `status` goes into the fault line and not
    // GetLastError.
    LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, 0, nullptr, &handle, &disposition);
    if (status == ERROR_SUCCESS) {
        // The size is in bytes and includes the closing zero: the quoted path of notes.exe has 20
        // characters, so (20 + 1) * 2 = 42 bytes are stored.
        status = RegSetValueExW(handle, u"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(application.commandLine.c_str()),
                                static_cast<DWORD>((application.commandLine.size() + 1) * sizeof(char16_t)));
        RegCloseKey(handle);
    }
    return status == ERROR_SUCCESS ? std::nullopt : std::optional(fault(key, "store the registry key", status));
}

std::optional<std::string> writeLayoutFile(const SampleLayout& sample) {
    const std::u16string path = std::u16string(kLayoutFolder) + u"\\" + sample.fileName;
    // The project's writer reports failure by throwing; the handler turns a vela::Exception into
    // the error line the other helpers return. Exceptions of other types pass on to the caller.
    try {
        OutFileStream file(path);
        StreamWriter stream(&file);
        writeLayout(sample.layout, stream);
        stream.close(true);
    } catch (const vela::Exception& e) {
        return fault(path, "write the layout", e.code());
    }
    return std::nullopt;
}

std::optional<std::string> writeDefaultSettings() {
    Settings settings;
    applyDefaults(settings.record);
    settings.path = std::u16string(kSettingsPath);
    NoServiceYet noService;
    if (!saveSettings(settings, true, noService)) return fault(kSettingsPath, "write the settings file", GetLastError());
    return std::nullopt;
}

std::optional<std::string> makeFolders(const DeviceImagePlan& plan) {
    // Keeps the plan's order, because a child folder can be made only after its parent.
    for (const auto& folder : plan.folders)
        if (auto error = makeFolder(folder)) return error;
    return std::nullopt;
}

} // namespace

std::optional<std::string> updateDeviceImage(const std::filesystem::path& root,
                                             const std::function<bool(std::u16string_view)>& hasProgram) {
    MountedRoot mounted(root);
    if (mounted.error()) return mounted.error();
    // Planned with the default parts, so the plan also lists layouts, documents and the StartUp
    // shortcut, which are passed over below. The folders for the sample documents are in
    // plan.folders and do get made.
    const DeviceImagePlan plan = deviceImagePlan(hasProgram);
    if (auto error = makeFolders(plan)) return error;
    for (const auto& library : plan.libraries)
        if (auto error = writeLibraryFile(library)) return error;
    for (const auto& application : plan.shellApplications)
        if (auto error = writeShellApplication(application)) return error;
    for (const auto& program : plan.programs) {
        // The program's file marks it as known to this root: while it exists, its shortcuts are
        // left alone, so an entry the user deleted does not come back.
        if (GetFileAttributesW(program.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (auto error = writeProgramFile(program)) return error;
        // A program new to this root comes with its Start Menu entry; the StartUp shortcut follows the
        // user's "Enable on Reset" and is never made here.
        for (const auto& shortcut : plan.shortcuts) {
            // Looks through the whole list, as one program can have several entries: a new
            // notes.exe gets both Notes.lnk and Accessories\Notes.lnk.
            if (shortcut.program != program || !shortcut.startMenu) continue;
            if (!SHCreateShortcut(shortcut.path.c_str(), shortcut.target.c_str()))
                return fault(shortcut.path, "create the shortcut", GetLastError());
        }
    }
    return std::nullopt;
}

std::optional<std::string> copyDeviceRoot(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The storage layer's lock belongs to the device running on the root, not to what the root holds.
    constexpr std::string_view kLockFile = "device.lock";
    std::error_code ec;
    std::filesystem::create_directories(to, ec);
    if (ec) return "cannot make the folder '" + to.string() + "': " + ec.message();
    // If `from` cannot be opened, the iterator starts at its end and `ec` carries the fault to the
    // check after the loop. No overwrite option is given below, so a file that already exists in
    // `to` ends the copy with an error.
    for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
        if (entry.path().filename() == kLockFile) continue;
        // Links stay links: the device never follows them, and neither does its copy.
        std::filesystem::copy(entry.path(), to / entry.path().filename(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                              ec);
        if (ec) break;
    }
    if (ec) return "cannot copy the device root '" + from.string() + "': " + ec.message();
    return std::nullopt;
}

std::optional<std::string> checkRootFree(const std::filesystem::path& root) {
    std::error_code ec;
    // Tested before mounting: a root that does not exist has no device running on it.
    if (!std::filesystem::exists(root, ec)) return std::nullopt;
    MountedRoot mounted(root);
    // The mount itself is the test, and it is released on return, so the answer holds only for the
    // moment of the call.
    return mounted.error();
}

std::optional<std::string> buildDeviceImage(const std::filesystem::path& root,
                                            const std::function<bool(std::u16string_view)>& hasProgram,
                                            ImageParts parts) {
    MountedRoot mounted(root);
    if (mounted.error()) return mounted.error();
    const DeviceImagePlan plan = deviceImagePlan(hasProgram, parts);
    if (auto error = makeFolders(plan)) return error;
    // Unlike an update, a build writes each program file anew, whether or not the root has it.
    for (const auto& program : plan.programs)
        if (auto error = writeProgramFile(program)) return error;
    for (const auto& library : plan.libraries)
        if (auto error = writeLibraryFile(library)) return error;
    for (const auto& application : plan.shellApplications)
        if (auto error = writeShellApplication(application)) return error;
    for (const auto& document : plan.documents)
        if (auto error = writeDeviceFile(document.path, document.text)) return error;
    for (const auto& layout : plan.layouts)
        if (auto error = writeLayoutFile(layout)) return error;
    if (plan.defaultSettings)
        if (auto error = writeDefaultSettings()) return error;
    for (const auto& shortcut : plan.shortcuts)
        if (!SHCreateShortcut(shortcut.path.c_str(), shortcut.target.c_str()))
            return fault(shortcut.path, "create the shortcut", GetLastError());
    // An empty name leaves the registry value untouched. Stored last, the value names a layout
    // whose file has already been written.
    if (!plan.currentLayout.empty() && !storeLayoutFileName(plan.currentLayout))
        return fault(kLayoutValue, "store the registry value", GetLastError());
    return std::nullopt;
}

} // namespace tapvane::image
