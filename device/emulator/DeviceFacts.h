// What the page shows beside the screen, read from the device the way the service reads it: the current
// layout (what each key gives, for the labels on the phone's keys), the settings (the double-click time
// for the first-use hint), where both files are on the host (for the sim script a user can copy), and
// the modes in effect (Caps Lock, the selection modifier, whether the service is active, and whether the
// program that has the keyboard is on the exception list, so that the service leaves its keys alone).
//
// Messages, one per channel:
//   {"type": "device", "root": host path,
//    "layout": {"name", "devicePath", "hostPath" | null, "loaded", "selectionModifier": vk,
//               "keys": [{"vk", "set": 0|1, "shift": code | null, "option": code | null, "string": "...",
//                         "fake": vk | null}]},
//    "settings": {"devicePath", "hostPath" | null, "loaded", "enabled", "doubleClickAction",
//                 "doubleClickTimeout", "holdAction", "holdTimeout"}}
//   where a code is {"type": "vkey" | "char", "code": number};
//   {"type": "modes", "capsLock", "shift", "selection": {"vk", "on"},
//    "service": {"running", "enabled", "excluded": the device path of the program in front when the
//                exception list names it and the service is active, else null}}
#pragma once

#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::emulator {

// A code of the layout as the messages give it: {"type": "vkey" | "char", "code"}, or null for none.
nlohmann::json codeJson(const KeyCode& code);

// The layout's keys as the "device" message lists them: every key of either set that the layout
// defines or fakes.
nlohmann::json describeLayoutKeys(const ServiceKeyLayout& layout);

// The modes message from the key state and what the service runs with.
struct ModeFacts {
    bool capsLock = false;
    bool shift = false;
    std::uint8_t selectionModifier = VK_CAPITAL_DEFAULT;
    bool selectionOn = false;
    bool serviceRunning = false;
    bool serviceEnabled = false;
    std::string excludedProgram; // empty unless the program in front is excluded
};
nlohmann::json modesMessage(const ModeFacts& facts);

// What the service was told since the last report, from the lines of its trace ("cmd 38 ...": load a
// layout; "cmd 39 ...": a settings record; "cmd 40 ...": read the exception list again). A line saying
// that the device let go of trace lines counts as both, since a command may have been among them.
struct ServiceNews {
    bool layout = false;
    bool settings = false;
};
ServiceNews serviceNews(const std::vector<std::string>& traceLines);

// Follows the device's current layout and settings files as the service takes them in. Call from a host thread while the device runs;
// it reads through the device's own registry and files.
class DeviceFacts {
public:
    explicit DeviceFacts(std::filesystem::path root) : root_(std::move(root)) {}

    // Reads the files again when the service takes them in: the layout when it starts or is told to load
    // one, the settings when it starts or is sent a record or told to read the list again (a record is
    // stored in the file before it is sent). Files changed without the service being told are not what it
    // works with, and are left unread. `serviceWindow` is the service's window (0 while none runs); another
    // window than last time is a start. A file the device cannot open is read again at the next call,
    // and meanwhile leaves what was read last, as the running service keeps its own; a service started
    // without a settings file has none. Answers the new "device" message when it differs from the last.
    std::optional<nlohmann::json> refresh(std::uintptr_t serviceWindow, const ServiceNews& news);
    // The modes as they are now; `serviceRunning` tells whether the service's window exists, and
    // `frontProgram` is the device path of the program whose window has the keyboard.
    ModeFacts modes(bool serviceRunning, std::string_view frontProgram) const;

private:
    std::filesystem::path root_;
    bool read_ = false;           // nothing read yet
    bool settingsUnread_ = false; // the settings file was there but could not be read
    std::u16string layoutPath_;
    bool layoutLoaded_ = false;
    nlohmann::json layoutHost_;
    nlohmann::json settingsHost_;
    nlohmann::json lastMessage_;
    std::uintptr_t serviceWindow_ = 0;
    ServiceKeyLayout layout_;
    SettingsRecord settings_{};
    ServiceExceptionList exceptions_;
    bool settingsLoaded_ = false;
};

} // namespace tapvane::emulator
