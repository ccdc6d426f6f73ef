/*
 * Drives the configuration program by key presses and reads back what it shows and stores: window
 * snapshots in JSON, the settings file, registry values, shortcuts and the sim's trace. Lookups go
 * from the outside in: the property sheet, then its visible page, then a control on that page, so
 * they answer for the page on show at the time of the call. A snapshot is a copy that later keys
 * do not change, so a control has to be looked up again after each key. bootDevice comes first,
 * then startConfig, before a test plays keys to the sheet.
 */
#include "tests/config/ConfigDevice.h"

#include "config/AppKey.h"
#include "config/ServiceControl.h"
#include "shared/SettingsRecord.h"

#include <ce/shortcuts.h>
#include <ce/windows.h>

namespace tapvane::config::testing {
namespace {

// Searches depth first, testing a child before its own children, and answers a copy of the first
// match. The window passed in is not tested itself.
std::optional<nlohmann::json> findChild(const nlohmann::json& window,
                                        const std::function<bool(const nlohmann::json&)>& match) {
    for (const auto& child : window.value("children", nlohmann::json::array())) {
        if (match(child)) return child;
        if (auto found = findChild(child, match)) return found;
    }
    return std::nullopt;
}

} // namespace

void ConfigDeviceTest::bootDevice(const Setup& setup) {
    Boot how;
    how.startService = setup.serviceAtBoot;
    how.startNotes = false;
    how.settings = setup.settings;
    boot(how);
    // Written after boot returns, so these bytes replace a settings file that boot made from
    // setup.settings.
    if (setup.settingsBytes) {
        ASSERT_TRUE(putDeviceFile(kSettingsFile, *setup.settingsBytes));
    }
}

DWORD ConfigDeviceTest::startConfig() {
    const DWORD process = sim().launch(kConfigExecutablePath);
    device().advance(kServiceStartWaitMs);
    return process;
}

// Each round is a full press and release, so press("Down", 2) plays "d:Down u:Down" twice.
void ConfigDeviceTest::press(std::string_view key, int times) {
    for (int i = 0; i < times; ++i) play("d:" + std::string(key) + " u:" + std::string(key));
}

void ConfigDeviceTest::type(std::string_view keys) {
    for (char c : keys) press(std::string(1, c));
}

// ups counts from 1 at the bottom item: one Up chooses Close, two choose Exit.
void ConfigDeviceTest::chooseFromMenu(int ups) {
    press("Softkey2");
    press("Up", ups);
    press("Enter");
}

std::optional<nlohmann::json> ConfigDeviceTest::sheet() {
    return sim().findWindow([](const nlohmann::json& w) {
        return w.value("class", "") == "PropertySheet" && w.value("title", "") == "Tapvane Lite";
    });
}

// Hidden dialogs under the sheet are passed over. A missing sheet or page is recorded as a failure
// without ending the test, so callers have to handle the empty answer.
std::optional<nlohmann::json> ConfigDeviceTest::pageOnShow() {
    auto shown = sheet();
    if (!shown) {
        ADD_FAILURE() << "no sheet";
        return std::nullopt;
    }
    auto page = findChild(*shown, [](const nlohmann::json& w) {
        return w.value("class", "") == "Dialog" && w.value("visible", false);
    });
    if (!page) ADD_FAILURE() << "no page on show";
    return page;
}

nlohmann::json ConfigDeviceTest::control(int id) {
    auto page = pageOnShow();
    if (!page) return {};
    auto found = findChild(*page, [id](const nlohmann::json& w) { return w.value("id", -1) == id; });
    if (!found) ADD_FAILURE() << "no control " << id << " on the page " << page->value("title", "");
    return found.value_or(nlohmann::json::object());
}

nlohmann::json ConfigDeviceTest::controlTitled(std::string_view title) {
    auto page = pageOnShow();
    if (!page) return {};
    auto found = findChild(*page, [title](const nlohmann::json& w) { return w.value("title", "") == title; });
    if (!found) ADD_FAILURE() << "no control \"" << title << "\" on the page " << page->value("title", "");
    return found.value_or(nlohmann::json::object());
}

// Text in the control's state wins even when it is empty, so a cleared field answers "" and not
// its title.
std::string ConfigDeviceTest::shownText(int id) {
    const auto c = control(id);
    return c.contains("state") && c["state"].contains("text") ? c["state"]["text"].get<std::string>()
                                                              : c.value("title", "");
}

std::vector<std::string> ConfigDeviceTest::softkeys() {
    std::vector<std::string> texts;
    auto shown = sheet();
    if (!shown) return texts;
    auto bar = findChild(*shown, [](const nlohmann::json& w) { return w.value("class", "") == "MenuBar"; });
    if (!bar) return texts;
    for (const auto& button : (*bar)["state"]["buttons"]) texts.push_back(button.value("text", ""));
    return texts;
}

std::optional<nlohmann::json> ConfigDeviceTest::reportBox() {
    return sim().findWindow([](const nlohmann::json& w) {
        return w.contains("state") && w["state"].value("caption", "") == "Runtime Exception";
    });
}

HWND ConfigDeviceTest::handleOf(const nlohmann::json& window) const {
    return reinterpret_cast<HWND>(window.value("handle", std::uintptr_t{0}));
}

// Decodes the leading kSettingsRecordSize bytes and ignores what follows them. The size is checked
// first because the fixed-size span needs that many bytes.
SettingsRecord ConfigDeviceTest::storedRecord() {
    const auto bytes = deviceFile(kSettingsFile);
    if (!bytes || bytes->size() < kSettingsRecordSize) {
        ADD_FAILURE() << "the settings file cannot be read";
        return {};
    }
    return decode(std::span<const std::uint8_t, kSettingsRecordSize>(
        reinterpret_cast<const std::uint8_t*>(bytes->data()), kSettingsRecordSize));
}

// The name is copied because the call needs a terminated string, which a string_view does not
// promise.
std::optional<std::u16string> ConfigDeviceTest::registryValue(std::u16string_view name) {
    std::optional<std::u16string> value;
    asProgram([&] {
        WCHAR buffer[260] = {};
        const std::u16string valueName(name);
        if (AppKeyReadString(valueName.c_str(), buffer, 260)) value = buffer;
    });
    return value;
}

void ConfigDeviceTest::putRegistryValue(std::u16string_view name, std::u16string_view text) {
    asProgram([&] {
        const std::u16string valueName(name), value(text);
        ASSERT_TRUE(AppKeyWriteString(valueName.c_str(), value.c_str()));
    });
}

std::optional<std::u16string> ConfigDeviceTest::shortcutTarget(const std::u16string& path) {
    WCHAR target[MAX_PATH] = {};
    if (!SHGetShortcutTarget(path.c_str(), target, MAX_PATH)) return std::nullopt;
    return std::u16string(target);
}

// Matches what anywhere in the line, then drops everything up to the first space. A line without a
// space is kept whole, since npos + 1 wraps to 0.
std::vector<std::string> ConfigDeviceTest::traced(std::string_view what) {
    std::vector<std::string> lines;
    for (auto& line : sim().trace())
        if (line.find(what) != std::string::npos) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
}

// A Notes window that is already there is reused, so its text is cleared before the script. The
// text is read as soon as the script ends, so a script that waits for a timer needs its own
// closing pause, such as t:1000.
std::u16string ConfigDeviceTest::inNotes(std::string_view script) {
    const auto notes = sim().findWindow([](const nlohmann::json& w) { return w.value("class", "") == "NotesMain"; });
    if (notes) {
        HWND window = handleOf(*notes);
        asProgram([&] { SetForegroundWindow(window); });
        device().runUntilIdle();
    } else {
        sim().startNotes();
    }
    setNotesText(u"");
    play(script);
    return text();
}

} // namespace tapvane::config::testing
