#include "device/emulator/DeviceFacts.h"

#include "device/image/DeviceImage.h"
#include "shared/LayoutName.h"
#include "shared/ServiceLayoutFile.h"
#include "shared/ServiceSettingsFile.h"
#include "storage/Storage.h"
#include "storage/TextCodec.h"
#include "ui/controls/Utf8.h"

#include <ce/keyboard.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace tapvane::emulator {
namespace {

using nlohmann::json;

// The host file behind a device path (none for a name the device refuses), and whether a file is there.
struct HostFile {
    std::optional<std::filesystem::path> host;
    bool present = false;
};

HostFile hostFileOf(std::u16string_view devicePath) {
    HostFile result{ce::storage::hostPath(devicePath)};
    std::error_code ec;
    result.present = result.host && std::filesystem::is_regular_file(*result.host, ec);
    return result;
}

// The bytes of the host file behind a device path, read beside the device rather than through it: a file
// the page's watcher held open, even for a moment, would be refused to the programs that write it. Nothing
// when the device itself could not open it (missing, or not a plain file).
std::optional<std::vector<std::uint8_t>> hostBytes(const HostFile& file) {
    std::error_code ec;
    if (!file.host || std::filesystem::is_symlink(*file.host, ec) || !std::filesystem::is_regular_file(*file.host, ec))
        return std::nullopt;
    std::ifstream in(*file.host, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

json hostPathJson(const std::optional<std::filesystem::path>& host) {
    return host ? json(host->string()) : json(nullptr);
}

} // namespace

// A virtual key goes out as its low byte alone, a character code in full; None and any unknown
// type become null.
json codeJson(const KeyCode& code) {
    switch (static_cast<CodeType>(code.type)) {
    case CodeType::VKey: return {{"type", "vkey"}, {"code", code.code & 0xFF}};
    case CodeType::Char: return {{"type", "char"}, {"code", code.code}};
    case CodeType::None: break;
    }
    return nullptr;
}

json describeLayoutKeys(const ServiceKeyLayout& layout) {
    json keys = json::array();
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            // Fakes belong to set 0 alone: a key of set 1 without a type is skipped even when the
            // same key is faked in set 0.
            const bool faked = set == 0 && layout.fakeFlag[vk] != 0;
            if (layout.keyType[set][vk] == 0 && !faked) continue;
            // A null string pointer is replaced by empty text; this relies on the stored length
            // being 0 in that case.
            const std::u16string_view cycle(layout.string[set][vk].get() ? layout.string[set][vk].get() : u"",
                                            layout.stringLength[set][vk]);
            keys.push_back({{"vk", vk},
                            {"set", set},
                            {"shift", codeJson(layout.shiftCode[set][vk])},
                            {"option", codeJson(layout.optionCode[set][vk])},
                            {"string", ce::ui::toUtf8(cycle)},
                            {"fake", faked ? json(layout.fakeCode[vk]) : json(nullptr)}});
        }
    }
    return keys;
}

json modesMessage(const ModeFacts& facts) {
    return {{"type", "modes"},
            {"capsLock", facts.capsLock},
            {"shift", facts.shift},
            {"selection", {{"vk", facts.selectionModifier}, {"on", facts.selectionOn}}},
            {"service",
             {{"running", facts.serviceRunning},
              {"enabled", facts.serviceEnabled},
              {"excluded", facts.excludedProgram.empty() ? json(nullptr) : json(facts.excludedProgram)}}}};
}

ServiceNews serviceNews(const std::vector<std::string>& traceLines) {
    ServiceNews news;
    for (const auto& line : traceLines) {
        const auto space = line.find(' ');
        const std::string_view rest = space == std::string::npos ? std::string_view() : std::string_view(line).substr(space + 1);
        const bool dropped = rest.starts_with("dropped ");
        news.layout = news.layout || dropped || rest.starts_with("cmd 38 ");
        news.settings = news.settings || dropped || rest.starts_with("cmd 39 ") || rest.starts_with("cmd 40 ");
    }
    return news;
}

std::optional<json> DeviceFacts::refresh(std::uintptr_t serviceWindow, const ServiceNews& news) {
    const bool serviceStarted = serviceWindow != serviceWindow_;
    serviceWindow_ = serviceWindow;
    const bool readLayout = !read_ || serviceStarted || news.layout;
    const bool readSettings = !read_ || serviceStarted || news.settings || settingsUnread_;
    if (!readLayout && !readSettings) return std::nullopt;
    read_ = true;
    const std::u16string layoutPath = serviceLayoutPath();
    const std::u16string settingsPath(image::kSettingsPath);
    const HostFile layoutFile = hostFileOf(layoutPath);
    const HostFile settingsFile = hostFileOf(settingsPath);

    if (readLayout) {
        // The service starts with no key defined; a layout it cannot load leaves the one in force.
        if (serviceStarted || !layoutLoaded_) {
            layout_ = ServiceKeyLayout{};
            layoutLoaded_ = false;
            layoutHost_ = nullptr;
        }
        if (auto bytes = hostBytes(layoutFile)) {
            ServiceFile file(*bytes);
            if (loadLayoutFile(layout_, file)) {
                layoutLoaded_ = true;
                layoutHost_ = hostPathJson(layoutFile.host);
            }
        }
        layoutPath_ = layoutPath;
    }
    if (readSettings) {
        settingsUnread_ = false;
        if (auto bytes = hostBytes(settingsFile)) {
            SettingsRecord record{};
            ServiceExceptionList exceptions;
            ServiceFile file(*bytes);
            loadSettingsFile(record, exceptions, file);
            settings_ = record;
            exceptions_ = std::move(exceptions);
            settingsLoaded_ = true;
            settingsHost_ = hostPathJson(settingsFile.host);
        } else if (!settingsFile.host || settingsFile.present) {
            // There but not to be opened (refused to the device, or not to be read now): read it again at
            // the next call.
            settingsUnread_ = true;
        } else if (serviceStarted) {
            // A service that starts without the file has a record of zeros: it passes every key.
            settings_ = SettingsRecord{};
            exceptions_.clear();
            settingsLoaded_ = false;
            settingsHost_ = nullptr;
        }
    }

    const auto slash = layoutPath_.rfind(u'\\');
    json layout{{"name", ce::ui::toUtf8(slash == std::u16string::npos ? layoutPath_ : layoutPath_.substr(slash + 1))},
                {"devicePath", ce::ui::toUtf8(layoutPath_)},
                {"hostPath", layoutHost_},
                {"loaded", layoutLoaded_},
                {"selectionModifier", layout_.selectionModifier()},
                {"keys", describeLayoutKeys(layout_)}};
    json settings{{"devicePath", ce::ui::toUtf8(settingsPath)},
                  {"hostPath", settingsHost_},
                  {"loaded", settingsLoaded_},
                  {"enabled", settings_.enabled != 0},
                  {"doubleClickAction", settings_.doubleClickAction},
                  {"doubleClickTimeout", settings_.doubleClickTimeout},
                  {"holdAction", settings_.holdAction},
                  {"holdTimeout", settings_.holdTimeout}};
    json message{{"type", "device"}, {"root", root_.string()}, {"layout", std::move(layout)},
                 {"settings", std::move(settings)}};
    if (message == lastMessage_) return std::nullopt; // read again only to find it unchanged
    lastMessage_ = message;
    return message;
}

ModeFacts DeviceFacts::modes(bool serviceRunning, std::string_view frontProgram) const {
    ModeFacts facts;
    facts.capsLock = (GetAsyncShiftFlags(VK_CAPITAL) & KeyStateToggledFlag) != 0;
    facts.shift = (GetAsyncShiftFlags(VK_SHIFT) & KeyStateDownFlag) != 0;
    facts.selectionModifier = layout_.selectionModifier();
    // The engine's own test: the modifier held down, or Caps Lock on, puts the D-pad under it.
    facts.selectionOn =
        (GetAsyncShiftFlags(facts.selectionModifier) & (KeyStateDownFlag | KeyShiftCapitalFlag)) != 0;
    facts.serviceRunning = serviceRunning;
    // Without a settings file the service passes every key, as with `enabled` 0.
    facts.serviceEnabled = serviceRunning && settingsLoaded_ && settings_.enabled != 0;
    // The engine's own exclusion test, on the list it reads from the same file.
    if (facts.serviceEnabled && exceptions_.contains(ce::storage::toUtf16(frontProgram).value_or(u"")))
        facts.excludedProgram = frontProgram;
    return facts;
}

} // namespace tapvane::emulator
