#include "device/sim/SimDevice.h"

#include "device/image/DeviceBoot.h"
#include "device/image/DeviceImage.h"
#include "device/programs/notes/NotesProgram.h"
#include "device/programs/Programs.h"
#include "device/screen/ScreenView.h"
#include "service/host/ServiceProgram.h"
#include "shared/FileFormats.h"
#include "shared/LayoutName.h"
#include "storage/Storage.h"
#include "storage/TextCodec.h"
#include "ui/controls/Utf8.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/keyboard.h>
#include <ce/shellexec.h>
#include <ce/windows.h>

#include <charconv>
#include <cstdio>

namespace tapvane::sim {
namespace {

constexpr std::string_view kServiceClass = "_Tapvane_HIDE_WND_";

bool writeDeviceFile(const std::u16string& path, const std::string& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // CloseHandle stands first so that the handle is closed even when the write failed. A short
    // write counts as a failure too.
    return CloseHandle(file) && ok && written == bytes.size();
}

// Creates each folder of a device path in turn; existing ones are no error.
void createFolders(std::u16string_view path) {
    // Starting at 1 passes over the leading backslash. For "\Windows\Start" the folders made are
    // "\Windows" at i = 8 and the whole path at i = 14. An empty path makes nothing.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'\\')
            CreateDirectoryW(std::u16string(path.substr(0, i)).c_str(), nullptr);
    }
}

// Needs the device's storage mounted. Returns the reason for a failure, or nothing on success.
std::optional<std::string> installLayout(const tools::HostFileCopy& file) {
    const std::string shown = file.path.string();
    auto name = ce::storage::toUtf16(file.path.filename().string());
    if (!name || name->empty()) return "layout file '" + shown + "' has no usable name";
    const std::u16string folder = layoutFolder(CreateFolder::Yes);
    if (folder.empty() || !writeDeviceFile(folder + u"\\" + *name, file.bytes))
        return "cannot write layout file '" + shown + "' into the device";
    // The name is made current only after the file is written, so a failed write leaves the
    // earlier choice in force.
    if (!storeLayoutFileName(*name)) return "cannot make layout file '" + shown + "' current";
    return std::nullopt;
}

std::optional<std::string> installSettings(const tools::HostFileCopy& file) {
    createFolders(image::kInstallFolder);
    if (!writeDeviceFile(std::u16string(image::kSettingsPath), file.bytes))
        return "cannot write settings file '" + file.path.string() + "' into the device";
    return std::nullopt;
}

// A root that holds nothing yet gets the device image.
bool isFreshRoot(const std::filesystem::path& root) {
    std::error_code ec;
    // A missing folder and an empty one are both fresh. If the folder exists but cannot be looked
    // into, is_empty gives false and the root is treated as one in use.
    return !std::filesystem::exists(root, ec) || std::filesystem::is_empty(root, ec);
}

std::string narrow(std::u16string_view text) {
    return ce::storage::toUtf8(text).value_or("?");
}

// Searches depth first, a window before its children and front before back. It returns a copy,
// because findWindow passes a temporary tree that is gone after the call.
std::optional<nlohmann::json> findIn(const nlohmann::json& windows,
                                     const std::function<bool(const nlohmann::json&)>& match) {
    for (const auto& w : windows) {
        if (match(w)) return w;
        if (auto found = w.contains("children") ? findIn(w["children"], match) : std::nullopt) return found;
    }
    return std::nullopt;
}

std::u16string toDeviceText(const std::string& utf8) {
    return ce::storage::toUtf16(utf8).value_or(u"");
}

bool classIs(const nlohmann::json& w, std::string_view name) {
    return screen::isClass(w, name);
}

// "0x41" from the device's "vk=0x41" fields.
std::string field(std::string_view line, std::string_view name) {
    // In "hook down vk=0x41 flags=0x10" the name "vk" gives "0x41" and "flags", the last field,
    // gives "0x10". A field that is not there gives an empty string.
    const std::string key = std::string(name) + "=";
    const auto at = line.find(key);
    if (at == std::string_view::npos) return {};
    const auto start = at + key.size();
    const auto end = line.find(' ', start);
    return std::string(
        line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

unsigned long long hexValue(std::string_view hexText) {
    unsigned long long value = 0;
    // from_chars does not accept the prefix itself. It stops at the first character that is no hex
    // digit, and text without any digits gives 0.
    if (hexText.starts_with("0x") || hexText.starts_with("0X")) hexText.remove_prefix(2);
    std::from_chars(hexText.data(), hexText.data() + hexText.size(), value, 16);
    return value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Brings numbers to one form: "0x0041" and "41" both become "0x41".
std::string hexNumber(std::string_view hexText) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", hexValue(hexText));
    return buffer;
}

// Empties a root whose image could not be laid out whole, so that the next run lays it out again rather
// than taking the broken one for an earlier run's root.
void discardImage(const std::filesystem::path& root) {
    // Only the entries go and the root folder stays; an empty folder is fresh again to
    // isFreshRoot.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// A saved device root, checked before it is copied into a fresh one.
std::optional<std::string> copyRoot(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::is_directory(from, ec) || !std::filesystem::exists(from / "registry.json", ec))
        return "'" + from.string() + "' is no device root (it has no registry.json)";
    if (!isFreshRoot(to)) return "the device root '" + to.string() + "' is not empty; --from needs a fresh one";
    return image::copyDeviceRoot(from, to);
}

} // namespace

std::optional<std::string> SimDevice::layOut(const SimSetup& setup) {
    if (setup.copyOf) {
        if (auto why = copyRoot(*setup.copyOf, setup.root)) return why;
    } else if (isFreshRoot(setup.root)) {
        std::error_code ec;
        std::filesystem::create_directories(setup.root, ec);
        if (ec) return "cannot make the device root '" + setup.root.string() + "': " + ec.message();
        image::ImageParts parts;
        parts.startUpShortcut = setup.startService;
        parts.userFiles = false;
        if (auto why = image::buildDeviceImage(setup.root, programs::isRegistered, parts)) return why;
    }
    if (!setup.layoutFile && !setup.settingsFile) return std::nullopt;
    if (auto why = ce::storage::mount(setup.root)) return why;
    std::optional<std::string> error;
    if (setup.layoutFile) error = installLayout(*setup.layoutFile);
    if (!error && setup.settingsFile) error = installSettings(*setup.settingsFile);
    ce::storage::unmount();
    return error;
}

std::unique_ptr<SimDevice> SimDevice::boot(const SimSetup& setup, std::string& error) {
    programs::registerDevicePrograms();
    if (setup.app && !programs::isRegistered(*setup.app)) {
        error = "no program '" + narrow(*setup.app) + "' on the device";
        return nullptr;
    }
    const bool fresh = isFreshRoot(setup.root);
    // The run's files are in place before the device boots, so that the service finds them when the
    // StartUp folder starts it.
    if (auto why = layOut(setup)) {
        if (fresh) discardImage(setup.root);
        error = *why;
        return nullptr;
    }
    std::unique_ptr<SimDevice> sim(new SimDevice);
    ce::kernel::BootOptions options;
    options.root = setup.root;
    options.clock = ce::kernel::ClockKind::Virtual;
    options.tickCountAtBoot = setup.tickCountAtBoot;
    options.trace = setup.trace;
    options.traceLimit = setup.traceLimit;
    sim->device_ = image::powerOn(options, error);
    if (!sim->device_) return nullptr;
    if (const auto window =
            sim->findWindow([](const nlohmann::json& w) { return classIs(w, kServiceClass); })) {
        sim->serviceProcess_ = window->value("process", 0u);
        sim->serviceWindows_.push_back(window->value("handle", std::uintptr_t{0}));
    }
    // A root of an earlier run starts what its own StartUp folder holds.
    if (setup.startService && fresh && !setup.copyOf && sim->serviceProcess_ == 0) {
        error = "TPVLServ did not start";
        return nullptr;
    }
    // The trace begins with the start of the program the run starts: what it does as it comes up (the
    // commands of a first start) belongs to the run.
    sim->device_->clearTrace();
    if (setup.startNotes) {
        const std::u16string app = setup.app.value_or(std::u16string(notes::kNotesExecutablePath));
        if (!sim->startInFront(app, error)) return nullptr;
        if (!setup.app) sim->notesProcess_ = sim->appProcess_;
    }
    sim->scriptStart_ = sim->device_->now();
    return sim;
}

SimDevice::~SimDevice() {
    // The pointer is null when the boot itself failed.
    if (device_) device_->shutdown();
}

DWORD SimDevice::launch(std::u16string_view path) {
    const DWORD process = device_->launch(std::u16string(path));
    // Lets the new process run until the device has nothing left to do, so callers find its
    // windows already made.
    device_->runUntilIdle();
    return process;
}

DWORD SimDevice::startService() {
    serviceProcess_ = launch(service::kServiceExecutablePath);
    return serviceProcess_;
}

bool SimDevice::startInFront(std::u16string_view path, std::string& error) {
    const std::u16string file(path);
    BOOL started = FALSE;
    DWORD code = 0;
    {
        // The home screen hands a program to the shell, which starts it or brings it forward.
        auto shell = device_->attach(std::u16string(image::kHomePath));
        SHELLEXECUTEINFO info{};
        info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
        info.lpFile = file.c_str();
        info.nShow = SW_SHOW;
        started = ShellExecuteEx(&info);
        // Read directly after the call, since any later device call may change the last error.
        code = GetLastError();
    }
    if (!started) {
        error = "cannot start '" + narrow(path) + "' on the device (error " + std::to_string(code) + ")";
        return false;
    }
    device_->runUntilIdle();
    // Moves the virtual clock on by kRestMs before the foreground window is looked up.
    device_->advance(kRestMs);
    const auto front = findWindow([](const nlohmann::json& w) { return w.value("foreground", false); });
    // The process is taken from the window in front rather than from the start itself, because the
    // shell may have brought a running program forward without a new process. It is 0 when no
    // window is in front.
    appProcess_ = front ? front->value("process", 0u) : 0;
    return true;
}

DWORD SimDevice::startNotes() {
    notesProcess_ = launch(notes::kNotesExecutablePath);
    return notesProcess_;
}

// After each key the device runs until idle, so the next step meets the finished effect of this
// one. Time passes for the script only through Wait steps, which move the virtual clock.
void SimDevice::play(const Step& step) {
    switch (step.kind) {
    case StepKind::KeyDown:
        device_->keyDown(static_cast<BYTE>(step.value));
        device_->runUntilIdle();
        break;
    case StepKind::KeyUp:
        device_->keyUp(static_cast<BYTE>(step.value));
        device_->runUntilIdle();
        break;
    case StepKind::Wait:
        device_->advance(step.value);
        break;
    }
}

void SimDevice::play(const std::vector<Step>& steps) {
    for (const auto& step : steps)
        play(step);
}

void SimDevice::play(std::string_view script) {
    std::vector<Step> steps;
    ScriptError error;
    // The whole script is parsed before the first step is played, so a script with an error throws
    // without having pressed any key.
    if (!parseScript(script, "script", steps, error)) throw std::invalid_argument(error.message);
    play(steps);
}

std::optional<nlohmann::json>
SimDevice::findWindow(const std::function<bool(const nlohmann::json&)>& match) const {
    return findIn(device_->windowTree(), match);
}

std::optional<nlohmann::json> SimDevice::editOf(DWORD process) const {
    // The edit a user types into: a combo box's own edit only shows the box's value.
    std::function<std::optional<nlohmann::json>(const nlohmann::json&)> find =
        [&](const nlohmann::json& windows) -> std::optional<nlohmann::json> {
        for (const auto& w : windows) {
            if (classIs(w, "EDIT") && w.value("process", 0u) == process && w.value("visible", false))
                return w;
            // A combo box is skipped along with everything inside it, and the search goes on with
            // its next sibling.
            if (classIs(w, "COMBOBOX") || !w.contains("children")) continue;
            if (auto found = find(w["children"])) return found;
        }
        return std::nullopt;
    };
    return find(device_->windowTree());
}

std::optional<nlohmann::json> SimDevice::notesEdit() const {
    return editOf(notesProcess_);
}

NotesState SimDevice::notesState() const {
    NotesState result;
    const auto focus = findWindow([](const nlohmann::json& w) { return w.value("focus", false); });
    if (focus) result.focusClass = toDeviceText(focus->value("class", ""));
    // A run that started no program reads the program in front at its end.
    DWORD program = appProcess_;
    if (program == 0)
        if (const auto front = findWindow([](const nlohmann::json& w) { return w.value("foreground", false); }))
            program = front->value("process", 0u);
    const auto edit = focus && classIs(*focus, "EDIT") ? focus : editOf(program);
    if (edit && edit->contains("state")) {
        const auto& state = (*edit)["state"];
        result.text = toDeviceText(state.value("text", ""));
        result.selectionStart = state.value("selStart", 0L);
        result.selectionEnd = state.value("selEnd", 0L);
    }
    const std::u16string clipboard = device_->clipboardText();
    if (!clipboard.empty()) result.clipboard = clipboard;
    return result;
}

nlohmann::ordered_json SimDevice::screen() const {
    return screen::screenView(device_->windowTree());
}

std::vector<std::string> SimDevice::trace() const {
    ServiceTrace trace(scriptStart_);
    // The ids must be known before follow runs, because it drops timer lines and hook lines that
    // name a process by comparing them with these lists.
    for (const auto window : serviceWindows_) trace.knowService(serviceProcess_, window);
    // Adds the window the service has now, which covers a service started after the boot:
    // startService records the process but not the window.
    if (const auto service = findWindow([](const nlohmann::json& w) { return classIs(w, kServiceClass); }))
        trace.knowService(serviceProcess_, service->value("handle", std::uintptr_t{0}));
    std::vector<std::string> lines;
    trace.follow(device_->trace(), lines);
    return lines;
}

// An id of 0 means unknown and is not stored, and a known id is not stored twice.
void ServiceTrace::knowService(unsigned long long process, std::uintptr_t window) {
    if (process != 0 && std::find(processes_.begin(), processes_.end(), process) == processes_.end())
        processes_.push_back(process);
    if (window != 0 && std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(window);
}

bool ServiceTrace::ofServiceWindow(std::string_view rest) const {
    const auto arrow = rest.rfind(" -> ");
    // For a line ending in " -> 0x2A" the target is 0x2A. A line without an arrow gives 0, which
    // knowService never stores.
    const auto target = arrow == std::string_view::npos ? 0 : hexValue(rest.substr(arrow + 4));
    return std::find(windows_.begin(), windows_.end(), target) != windows_.end();
}

void ServiceTrace::follow(const std::vector<std::string>& deviceLines, std::vector<std::string>& out) {
    const std::string servicePath = "\"" + narrow(service::kServiceExecutablePath) + "\"";
    for (const auto& line : deviceLines) {
        const std::string_view view(line);
        // Cuts off the tick. With no space in the line the minimum is the last index, so the rest
        // is empty; for an empty line size() - 1 wraps round and the + 1 brings it back to 0.
        const std::string_view rest = view.substr(std::min(view.find(' '), view.size() - 1) + 1);
        if (rest.starts_with("start ")) {
            // "start 0xID \"PATH\" ARGS": a service started later (by the configuration program) counts too.
            const auto id = rest.substr(6, rest.find(' ', 6) - 6);
            // With the id "0x2A" the path starts at 6 + 4 + 1 = 11, its opening quote. The minimum
            // covers a line that ends after the id.
            const auto path = rest.substr(std::min(rest.size(), 6 + id.size() + 1));
            // The quotes are part of the comparison, so a path that merely begins like the
            // service's does not match. Lines are read in order, so hook lines after this start
            // pass the test below. Start lines of other programs are still written out.
            if (equalsIgnoringCase(path.substr(0, servicePath.size()), servicePath)) processes_.push_back(hexValue(id));
        } else if (rest.starts_with("hook ")) {
            const std::string process = field(rest, "process");
            // A hook line is dropped only if it names a process that is not the service's; one
            // without the field is kept.
            if (!process.empty() && std::find(processes_.begin(), processes_.end(), hexValue(process)) == processes_.end())
                continue;
        } else if (rest.starts_with("timer ")) {
            if (!ofServiceWindow(rest)) continue;
        } else if (rest.starts_with("copydata ") || rest.starts_with("close ")) {
            if (!equalsIgnoringCase(field(rest, "class"), kServiceClass)) continue;
        }
        // Kinds not tested above, such as "char" and "inject", arrive here unfiltered, and
        // shortTraceLine decides whether they have a short form.
        if (auto shortLine = shortTraceLine(line, since_)) out.push_back(std::move(*shortLine));
    }
}

std::optional<std::string> shortTraceLine(std::string_view deviceLine, ce::kernel::Tick since) {
    // The device writes "<tick> <kind> ..." with named fields; the sim keeps the kinds of its help.
    const auto space = deviceLine.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    unsigned long long tick = 0;
    std::from_chars(deviceLine.data(), deviceLine.data() + space, tick);
    // Lines written before `since` (a started program coming up before the script) are stamped below 0.
    const std::string stamp =
        "@" + std::to_string(static_cast<long long>(tick) - static_cast<long long>(since)) + " ";
    const std::string_view rest = deviceLine.substr(space + 1);
    const auto transition = [&](std::string_view kind) {
        return std::string(rest.substr(kind.size() + 1).starts_with("up") ? "u:" : "d:") +
               hexNumber(field(rest, "vk"));
    };
    if (rest.starts_with("hook ")) {
        const bool swallowed = rest.ends_with("swallow");
        const bool injected = (std::strtoul(field(rest, "flags").c_str(), nullptr, 16) & LLKHF_INJECTED) != 0;
        return stamp + "hook " + transition("hook") + (swallowed ? " swallow" : " pass") +
               (injected ? " injected" : "");
    }
    if (rest.starts_with("inject ")) return stamp + "inject " + transition("inject");
    if (rest.starts_with("char ")) {
        const auto code = rest.substr(5, rest.find(' ', 5) - 5);
        return stamp + "char " + std::string(code);
    }
    if (rest.starts_with("timer set "))
        return stamp + "timer set " + hexNumber(field(rest, "id")) + " " + field(rest, "ms") + "ms";
    if (rest.starts_with("timer kill ")) return stamp + "timer kill " + hexNumber(field(rest, "id"));
    if (rest.starts_with("copydata "))
        return stamp + "cmd " + field(rest, "code") + " " + field(rest, "bytes");
    if (rest.starts_with("close ")) return stamp + "close";
    // "dropped N earlier lines": the device let go of its oldest lines, of every kind, to keep its newest.
    if (rest.starts_with("dropped ")) {
        const auto count = rest.substr(8, rest.find(' ', 8) - 8);
        return stamp + "dropped " + std::string(count) + " earlier device lines";
    }
    // "start 0xID \"PATH\" ARGS" and "exit 0xID \"PATH\" CODE": the process id is the device's own business.
    for (std::string_view kind : {"start ", "exit "}) {
        if (!rest.starts_with(kind)) continue;
        const auto afterId = rest.find(' ', kind.size());
        if (afterId == std::string_view::npos) return std::nullopt;
        return stamp + std::string(kind) + std::string(rest.substr(afterId + 1));
    }
    return std::nullopt;
}

} // namespace tapvane::sim
