// A fresh device for each test of the configuration program: the service started at boot (or not), no
// settings file unless the test gives one, TapvaneLite started as the home screen starts it, and the means
// to read its sheet, its softkeys and the settings file, and to try a key in Notes.
#pragma once

#include "config/ConfigProgram.h"
#include "tests/device/sim/WholeDevice.h"

#include <optional>
#include <string>

namespace tapvane::config::testing {

inline constexpr char16_t kSettingsFile[] = u"\\Program Files\\Tapvane Lite\\TapvaneLite.dat";
inline constexpr char16_t kStartupShortcut[] = u"\\Windows\\StartUp\\TPVNLS.lnk";
inline constexpr char16_t kQuotedServicePath[] = u"\"\\Program Files\\Tapvane Lite\\TPVLServ.exe\"";

class ConfigDeviceTest : public sim::testing::WholeDeviceTest {
public:
    struct Setup {
        bool serviceAtBoot = true;
        std::optional<tools::SettingsImage> settings; // none: the first start
        std::optional<std::string> settingsBytes;      // a file of these bytes instead
    };

    void bootDevice(const Setup& setup);
    void bootDevice() { bootDevice(Setup{}); }

    // Starts TapvaneLite and gives it the time it waits for a service it launched; its process id.
    DWORD startConfig();
    // Presses and releases a key (a name of the sim's scripts: "Down", "Softkey1", "A" ...).
    void press(std::string_view key, int times = 1);
    void type(std::string_view keys);
    // The "Menu" softkey, then `ups` times Up (from the bottom: Close, Exit, Edit Key-Mapping, Keymap
    // Files, Help), then Action.
    void chooseFromMenu(int ups);

    std::optional<nlohmann::json> sheet();
    // The control `id` of the page on show.
    nlohmann::json control(int id);
    // The control of the page on show whose text is `title` (a label, a check box).
    nlohmann::json controlTitled(std::string_view title);
    std::string shownText(int id); // a combo's or edit's text
    std::vector<std::string> softkeys();
    std::optional<nlohmann::json> reportBox();
    HWND handleOf(const nlohmann::json& window) const;

    // The settings file's record; the test fails when the file cannot be read.
    SettingsRecord storedRecord();
    std::optional<std::u16string> registryValue(std::u16string_view name);
    void putRegistryValue(std::u16string_view name, std::u16string_view text);
    std::optional<std::u16string> shortcutTarget(const std::u16string& path);

    // The lines of the sim's trace since boot that contain `what` ("cmd 39 48", "close", "start \"PATH\"" ...).
    std::vector<std::string> traced(std::string_view what);

    // Brings Notes up empty in front, plays the keys there and answers what Notes then holds.
    std::u16string inNotes(std::string_view script);

    // How the service treats the key E of the test layout (shift E, option 3, cycle "eE1") in Notes:
    // pressed twice with `gapMs` between release and press, and held for `holdMs`.
    std::u16string doubleClickE(int gapMs = 50) {
        return inNotes("d:E u:E t:" + std::to_string(gapMs) + " d:E u:E t:1000");
    }
    std::u16string holdE(int holdMs) { return inNotes("d:E t:" + std::to_string(holdMs) + " u:E t:1000"); }

private:
    std::optional<nlohmann::json> pageOnShow();
};

} // namespace tapvane::config::testing
