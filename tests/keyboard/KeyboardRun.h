// The binding's core run without a kernel: a recorder in place of the uinput device, key scripts in the
// sim's tokens played on a virtual clock, and what the recorded events type read back through the keymap.
#pragma once

#include "device/tools/FileImage.h"
#include "linux/KeyboardCore.h"
#include "linux/Keymap.h"
#include "linux/OutputKeyboard.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tapvane::linuxkbd::testing {

class RecordingSink final : public KeySink {
public:
    void writeKey(std::uint16_t code, int value) override { events.emplace_back(code, value); }
    std::vector<std::pair<std::uint16_t, int>> events;
};

// The layout of these tests (set 0; set 1 where it says so):
//   A  Char: shift A, option @ (set 1: shift a, option @)
//   E  Char: shift E, option 3, string "eéèêë" (set 1: shift e, option 3, string "EÉÈÊË")
//   W  VKey: shift W, option 2          Q  VKey: option é (a character the US keymap has no key for)
//   F  faked with G                     J  faked with K, and K with J (a loop)
tools::LayoutImage keyboardLayout();
// The defaults of a new settings file.
tools::SettingsImage keyboardSettings();
// The same with the hold cycling through the strings.
tools::SettingsImage cycleSettings();

class KeyboardRun {
public:
    explicit KeyboardRun(const Keymap& keymap = *findKeymap("us"),
                         UnicodeEntry entry = UnicodeEntry::ControlShiftU);

    void load(const tools::LayoutImage& layout, const tools::SettingsImage& settings);
    // Plays the script: d:KEY (a key-down of a held key is its auto-repeat), u:KEY, t:MS.
    KeyOutcome play(std::string_view script);
    // What the virtual keyboard's events typed.
    std::u16string text() const;
    // The virtual keyboard's events in the form "d:LEFTSHIFT d:LEFT u:LEFT u:LEFTSHIFT".
    std::string events() const;

    KeyboardCore& core() { return core_; }
    RecordingSink& sink() { return sink_; }
    const std::vector<std::string>& reports() const { return reports_; }
    std::uint64_t now() const { return now_; }

private:
    const Keymap& keymap_;
    RecordingSink sink_;
    std::vector<std::string> reports_;
    KeyboardCore core_;
    std::uint64_t now_ = 5000;
};

// A new empty folder under the temporary folder, for one test's files.
std::filesystem::path temporaryFolder(const char* prefix);
// Writes a file whole.
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A case's description as a test name: letters and digits, '_' for the rest.
std::string testName(const char* description);

// A Linux key's name without its KEY_ prefix ("LEFTSHIFT"), for the event lists.
std::string linuxKeyName(std::uint16_t code);

} // namespace tapvane::linuxkbd::testing
