#include "device/sim/SimDevice.h"

#include "device/image/DeviceImage.h"
#include "device/programs/notes/NotesProgram.h"
#include "device/programs/Programs.h"
#include "service/host/ServiceProgram.h"
#include "shared/FileFormats.h"
#include "shared/LayoutName.h"
#include "storage/Storage.h"
#include "storage/TextCodec.h"
#include "ui/controls/Utf8.h"

#include <ce/files.h>
#include <ce/keyboard.h>
#include <ce/shortcuts.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace tapvane::sim {
namespace {

std::optional<std::string> readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool writeDeviceFile(const std::u16string& path, const std::string& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return CloseHandle(file) && ok && written == bytes.size();
}

// Creates each folder of a device path in turn; existing ones are no error.
void createFolders(std::u16string_view path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'\\')
            CreateDirectoryW(std::u16string(path.substr(0, i)).c_str(), nullptr);
    }
}

std::optional<std::string> installLayout(const std::filesystem::path& file) {
    auto bytes = readHostFile(file);
    if (!bytes) return "cannot read layout file '" + file.string() + "'";
    auto name = ce::storage::toUtf16(file.filename().string());
    if (!name || name->empty()) return "layout file '" + file.string() + "' has no usable name";
    const std::u16string folder = layoutFolder(CreateFolder::Yes);
    if (folder.empty() || !writeDeviceFile(folder + u"\\" + *name, *bytes))
        return "cannot write layout file '" + file.string() + "' into the device";
    if (!storeLayoutFileName(*name)) return "cannot make layout file '" + file.string() + "' current";
    return std::nullopt;
}

std::optional<std::string> installSettings(const std::filesystem::path& file) {
    auto bytes = readHostFile(file);
    if (!bytes) return "cannot read settings file '" + file.string() + "'";
    createFolders(image::kInstallFolder);
    if (!writeDeviceFile(std::u16string(image::kSettingsPath), *bytes))
        return "cannot write settings file '" + file.string() + "' into the device";
    return std::nullopt;
}

// The shortcut with which the device starts the service at boot.
bool installStartUpShortcut() {
    const std::u16string shortcut(image::kStartUpShortcut);
    createFolders(shortcut.substr(0, shortcut.rfind(u'\\')));
    const std::u16string target = u"\"" + std::u16string(service::kServiceExecutablePath) + u"\"";
    return SHCreateShortcut(shortcut.c_str(), target.c_str()) != FALSE;
}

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
    const std::string cls = w.value("class", "");
    if (cls.size() != name.size()) return false;
    for (std::size_t i = 0; i < cls.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(cls[i])) !=
            std::toupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// "0x41" from the device's "vk=0x41" fields.
std::string field(std::string_view line, std::string_view name) {
    const std::string key = std::string(name) + "=";
    const auto at = line.find(key);
    if (at == std::string_view::npos) return {};
    const auto start = at + key.size();
    const auto end = line.find(' ', start);
    return std::string(
        line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string hexNumber(std::string_view hexText) {
    unsigned long long value = 0;
    std::from_chars(hexText.data() + std::min<std::size_t>(2, hexText.size()),
                    hexText.data() + hexText.size(), value, 16);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", value);
    return buffer;
}

} // namespace

std::optional<std::string> SimDevice::layOut(const SimSetup& setup) {
    if (auto why = ce::storage::mount(setup.root)) return why;
    std::optional<std::string> error;
    createFolders(image::kInstallFolder);
    if (setup.layoutFile) error = installLayout(*setup.layoutFile);
    if (!error && setup.settingsFile) error = installSettings(*setup.settingsFile);
    if (!error && setup.startService && !installStartUpShortcut())
        error = "cannot write the StartUp shortcut of TPVLServ into the device";
    ce::storage::unmount();
    return error;
}

std::unique_ptr<SimDevice> SimDevice::boot(const SimSetup& setup, std::string& error) {
    programs::registerDevicePrograms();
    // The run's files are in place before the device boots, so that the service finds them when the
    // StartUp folder starts it.
    if (auto why = layOut(setup)) {
        error = *why;
        return nullptr;
    }
    std::unique_ptr<SimDevice> sim(new SimDevice);
    ce::kernel::BootOptions options;
    options.root = setup.root;
    options.clock = ce::kernel::ClockKind::Virtual;
    options.tickCountAtBoot = setup.tickCountAtBoot;
    sim->device_ = ce::kernel::Device::boot(options, &error);
    if (!sim->device_) return nullptr;
    if (setup.startService) {
        const auto window = sim->findWindow(
            [](const nlohmann::json& w) { return w.value("class", "") == "_Tapvane_HIDE_WND_"; });
        sim->serviceProcess_ = window ? window->value("process", 0u) : 0;
        if (sim->serviceProcess_ == 0) {
            error = "TPVLServ did not start";
            return nullptr;
        }
    }
    if (setup.startNotes && sim->startNotes() == 0) {
        error = "Notes did not start";
        return nullptr;
    }
    sim->device_->clearTrace();
    sim->scriptStart_ = sim->device_->now();
    return sim;
}

SimDevice::~SimDevice() {
    if (device_) device_->shutdown();
}

DWORD SimDevice::launch(std::u16string_view path) {
    const DWORD process = device_->launch(std::u16string(path));
    device_->runUntilIdle();
    return process;
}

DWORD SimDevice::startService() {
    serviceProcess_ = launch(service::kServiceExecutablePath);
    return serviceProcess_;
}

DWORD SimDevice::startNotes() {
    notesProcess_ = launch(notes::kNotesExecutablePath);
    return notesProcess_;
}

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
    if (!parseScript(script, "script", steps, error)) throw std::invalid_argument(error.message);
    play(steps);
}

std::optional<nlohmann::json>
SimDevice::findWindow(const std::function<bool(const nlohmann::json&)>& match) const {
    return findIn(device_->windowTree(), match);
}

std::optional<nlohmann::json> SimDevice::notesEdit() const {
    const DWORD notes = notesProcess_;
    return findWindow([notes](const nlohmann::json& w) {
        return classIs(w, "EDIT") && w.value("process", 0u) == notes && w.value("visible", false);
    });
}

NotesState SimDevice::notesState() const {
    NotesState result;
    const auto focus = findWindow([](const nlohmann::json& w) { return w.value("focus", false); });
    if (focus) result.focusClass = toDeviceText(focus->value("class", ""));
    const auto edit = focus && classIs(*focus, "EDIT") ? focus : notesEdit();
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

std::vector<std::string> SimDevice::trace() const {
    // Only the service window's timers belong to the trace; other programs' timers are their own affair.
    const auto service = findWindow([](const nlohmann::json& w) { return classIs(w, "_Tapvane_HIDE_WND_"); });
    std::string serviceWindow = "-";
    if (service) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "0x%jX", static_cast<std::uintmax_t>(service->value("handle", std::uintmax_t{0})));
        serviceWindow = buffer;
    }
    std::vector<std::string> lines;
    for (const auto& line : device_->trace()) {
        const std::string_view view(line);
        if (view.find(" timer ") != std::string_view::npos && !view.ends_with(" -> " + serviceWindow)) continue;
        if (auto shortLine = shortTraceLine(line, scriptStart_)) lines.push_back(std::move(*shortLine));
    }
    return lines;
}

std::optional<std::string> shortTraceLine(std::string_view deviceLine, ce::kernel::Tick since) {
    // The device writes "<tick> <kind> ..." with named fields; the sim keeps four kinds.
    const auto space = deviceLine.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    unsigned long long tick = 0;
    std::from_chars(deviceLine.data(), deviceLine.data() + space, tick);
    const std::string stamp = "@" + std::to_string(tick >= since ? tick - since : 0) + " ";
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
    return std::nullopt;
}

} // namespace tapvane::sim
