#include "tests/keyboard/KeyboardRun.h"

#include "device/sim/SimScript.h"
#include "linux/ConfigFiles.h"
#include "linux/LinuxKeyCodes.h"
#include "linux/TypedText.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace tapvane::linuxkbd::testing {
namespace {

KeyCode charCode(char16_t c) {
    return KeyCode{static_cast<std::uint16_t>(CodeType::Char), c};
}

void defineKey(tools::LayoutImage& image, int set, unsigned vk, CodeType type, KeyCode shift, KeyCode option,
               std::u16string_view string = u"") {
    image.keyType[set][vk] = static_cast<std::uint8_t>(type);
    image.entries[set][vk].shiftCode = shift;
    image.entries[set][vk].optionCode = option;
    image.entries[set][vk].string.units = std::u16string(string);
}

void fake(tools::LayoutImage& image, unsigned vk, std::uint8_t with) {
    defineKey(image, 0, vk, CodeType::VKey, {}, {});
    image.fakeFlag[vk] = 1;
    image.fakeCode[vk] = with;
}

} // namespace

tools::LayoutImage keyboardLayout() {
    tools::LayoutImage image;
    defineKey(image, 0, 'A', CodeType::Char, charCode(u'A'), charCode(u'@'));
    defineKey(image, 1, 'A', CodeType::Char, charCode(u'a'), charCode(u'@'));
    defineKey(image, 0, 'E', CodeType::Char, charCode(u'E'), charCode(u'3'), u"eéèêë");
    defineKey(image, 1, 'E', CodeType::Char, charCode(u'e'), charCode(u'3'), u"EÉÈÊË");
    defineKey(image, 0, 'W', CodeType::VKey, charCode(u'W'), charCode(u'2'));
    defineKey(image, 0, 'Q', CodeType::VKey, {}, charCode(u'é'));
    fake(image, 'F', 'G');
    fake(image, 'J', 'K');
    fake(image, 'K', 'J');
    return image;
}

tools::SettingsImage keyboardSettings() {
    tools::SettingsImage image;
    applyDefaults(image.record);
    image.exceptions.emplace();
    return image;
}

tools::SettingsImage cycleSettings() {
    tools::SettingsImage image = keyboardSettings();
    image.record.holdAction = static_cast<std::uint16_t>(KeyAction::Cycle);
    return image;
}

KeyboardRun::KeyboardRun(const Keymap& keymap, UnicodeEntry entry)
    : keymap_(keymap), core_(sink_, keymap, entry, [this](const std::string& line) { reports_.push_back(line); }) {}

void KeyboardRun::load(const tools::LayoutImage& layout, const tools::SettingsImage& settings) {
    core_.layout() = std::move(*serviceLayoutOf(layout));
    core_.record() = settings.record;
}

KeyOutcome KeyboardRun::play(std::string_view script) {
    std::vector<sim::Step> steps;
    sim::ScriptError error;
    EXPECT_TRUE(sim::parseScript(script, "script", steps, error)) << error.message;
    for (const auto& step : steps) {
        if (step.kind == sim::StepKind::Wait) {
            now_ += step.value;
            core_.advanceTo(now_);
            continue;
        }
        const auto code = linuxKeyOf(static_cast<std::uint8_t>(step.value));
        EXPECT_TRUE(code) << "no Linux key for " << step.value;
        if (!code) continue;
        const bool up = step.kind == sim::StepKind::KeyUp;
        const int value = up ? 0 : core_.isHeld(0, *code) ? 2 : 1;
        if (core_.onKey(0, *code, value, now_) == KeyOutcome::Panic) return KeyOutcome::Panic;
    }
    return KeyOutcome::Handled;
}

std::u16string KeyboardRun::text() const {
    TypedText typed(keymap_);
    for (const auto& [code, value] : sink_.events)
        typed.key(code, value);
    return typed.text();
}

std::string KeyboardRun::events() const {
    std::string out;
    for (const auto& [code, value] : sink_.events) {
        if (!out.empty()) out += ' ';
        out += (value == 0 ? "u:" : value == 1 ? "d:" : "r:") + linuxKeyName(code);
    }
    return out;
}

std::filesystem::path temporaryFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    return pattern;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string testName(const char* description) {
    std::string name;
    for (const char* p = description; *p != 0; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

std::string linuxKeyName(std::uint16_t code) {
    switch (code) {
    case KEY_LEFTSHIFT: return "LEFTSHIFT";
    case KEY_RIGHTSHIFT: return "RIGHTSHIFT";
    case KEY_LEFTCTRL: return "LEFTCTRL";
    case KEY_RIGHTCTRL: return "RIGHTCTRL";
    case KEY_RIGHTALT: return "RIGHTALT";
    case KEY_LEFT: return "LEFT";
    case KEY_RIGHT: return "RIGHT";
    case KEY_UP: return "UP";
    case KEY_DOWN: return "DOWN";
    case KEY_CAPSLOCK: return "CAPSLOCK";
    case KEY_BACKSPACE: return "BACKSPACE";
    case KEY_ENTER: return "ENTER";
    case KEY_ESC: return "ESC";
    case KEY_SPACE: return "SPACE";
    case KEY_EQUAL: return "EQUAL";
    case KEY_RIGHTBRACE: return "RIGHTBRACE";
    default: break;
    }
    if (const auto vk = virtualKeyOf(code)) return sim::keyName(*vk);
    return std::to_string(code);
}

} // namespace tapvane::linuxkbd::testing
