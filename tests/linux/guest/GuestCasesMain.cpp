// The guest's test program: plays each case of the table into `tapvane keyboard` through a uinput keyboard
// that stands for the hardware, reads what the tool's virtual keyboard emits and prints one line a case,
//   tapvane-case {"name", "text", "keys", "held", "left", "exit", "ended", "log"}
// text    what the output's key events type through the keymap (Backspace erasing, Enter a "\n")
// keys    the output's key-downs and key-ups as virtual keys ("d:0x10", "u:0x25"; "r:" for a repeat)
// held    the keys the output device reports down (EVIOCGKEY) once the script has played, while the tool
//         still runs (null when it had ended by then)
// left    the keys still down in the output's event stream when the tool had ended and its device gone
// exit    the tool's exit status (null when it did not end within its time)
// ended   "self" when the tool ended before the guest asked it to, else "asked"
// log     the tool's standard error, line by line
//   linux_guest_cases CASES FIXTURES TAPVANE KEYMAP
#include "tests/linux/CaseTable.h"
#include "tests/linux/guest/ToolProcess.h"
#include "tests/linux/guest/UinputKeyboard.h"

#include "device/sim/SimScript.h"
#include "linux/KeyCodeTable.h"
#include "linux/Keymap.h"
#include "storage/TextCodec.h"

#include <linux/input-event-codes.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace tapvane::guest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::string_view kHardwareName = "Tapvane guest hardware keyboard";
constexpr std::string_view kOutputName = "Tapvane Lite virtual keyboard";
constexpr std::string_view kReadyLine = "tapvane keyboard: ready";
constexpr auto kStartWait = 10s;         // until the tool says it is ready
constexpr auto kQuiet = 300ms;           // no output event for this long: the tool has done what it does
constexpr auto kEndWait = 5s;            // for the tool to end once asked or by itself
constexpr auto kFileSettles = 50ms;      // a replaced file's time stamp must differ from the old one's
constexpr std::string_view kCaseDir = "/tmp/case";

// The text the key events type into an editor through the keymap: Backspace erases the character before,
// Enter gives "\n", a dead key puts its accent on the next letter, Caps Lock toggles on its press; keys
// pressed with Control or Alt type nothing.
std::u16string typedText(const std::vector<KeyEvent>& events, const linuxkbd::Keymap& keymap) {
    std::u16string text;
    bool leftShift = false, rightShift = false, altGr = false, control = false, alt = false, capsLock = false;
    std::optional<linuxkbd::Accent> accent;
    for (const auto& e : events) {
        const bool down = e.value != 0;
        switch (e.code) {
        case KEY_LEFTSHIFT: leftShift = down; continue;
        case KEY_RIGHTSHIFT: rightShift = down; continue;
        case KEY_RIGHTALT: altGr = down; continue;
        case KEY_LEFTALT: alt = down; continue;
        case KEY_LEFTCTRL:
        case KEY_RIGHTCTRL: control = down; continue;
        case KEY_CAPSLOCK:
            if (e.value == 1) capsLock = !capsLock;
            continue;
        default: break;
        }
        if (!down || control || alt) continue;
        if (e.code == KEY_BACKSPACE) {
            if (!text.empty()) text.pop_back();
            continue;
        }
        if (e.code == KEY_ENTER || e.code == KEY_KPENTER) {
            text += u'\n';
            continue;
        }
        const linuxkbd::KeyStroke stroke{e.code, leftShift || rightShift, altGr};
        if (auto dead = keymap.deadAccent(stroke)) {
            accent = dead;
            continue;
        }
        auto c = keymap.character(stroke, capsLock);
        if (!c) continue;
        if (accent) {
            if (auto composed = linuxkbd::composeAccent(*accent, *c)) c = composed;
            accent.reset();
        }
        text += *c < 0x10000 ? static_cast<char16_t>(*c) : u'\uFFFD'; // the keymaps type the BMP only
    }
    return text;
}

std::string hex2(unsigned v) {
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + (v >= 16 ? std::string(1, kHex[(v >> 4) & 0xF]) : "") + kHex[v & 0xF];
}

// The output's events as virtual keys, in the sim's notation; a key without a virtual key by its Linux code.
nlohmann::json keyEvents(const std::vector<KeyEvent>& events) {
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& e : events) {
        const char* kind = e.value == 0 ? "u:" : e.value == 1 ? "d:" : "r:";
        const auto vk = linuxkbd::virtualKeyOf(e.code);
        keys.push_back(kind + (vk ? hex2(*vk) : "linux" + std::to_string(e.code)));
    }
    return keys;
}

// The keys whose last event in the stream was a press.
std::vector<std::uint16_t> leftDown(const std::vector<KeyEvent>& events) {
    std::vector<std::uint16_t> down;
    for (const auto& e : events) {
        std::erase(down, e.code);
        if (e.value != 0) down.push_back(e.code);
    }
    return down;
}

nlohmann::json codes(const std::vector<std::uint16_t>& keys) {
    nlohmann::json list = nlohmann::json::array();
    for (auto code : keys)
        list.push_back(code);
    return list;
}

// Replaces the file as an editor saves it: the new bytes under a temporary name, renamed over the old.
void replaceFile(const fs::path& from, const fs::path& target) {
    std::this_thread::sleep_for(kFileSettles);
    const fs::path temporary = target.string() + ".new";
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, target);
}

nlohmann::json runCase(const Case& c, const fs::path& fixtures, const std::string& tapvane,
                       const std::string& keymapName, const linuxkbd::Keymap& keymap) {
    fs::remove_all(kCaseDir);
    fs::create_directories(kCaseDir);
    const fs::path layout = fs::path(kCaseDir) / "current.lay";
    const fs::path settings = fs::path(kCaseDir) / "TapvaneLite.dat";
    fs::copy_file(fixtures / (c.layout + ".lay"), layout);
    fs::copy_file(fixtures / (c.settings + ".dat"), settings);

    UinputKeyboard hardware{std::string(kHardwareName)};
    ToolProcess tool({tapvane, "keyboard", "--input", hardware.eventPath(), "--layout", layout.string(),
                      "--settings", settings.string(), "--keymap", keymapName});
    nlohmann::json result{{"name", c.name}};
    const auto fail = [&](const std::string& why) {
        result["error"] = why;
        result["log"] = tool.lines();
        return result;
    };
    if (!tool.waitForLine(kReadyLine, kStartWait)) return fail("the tool did not say it was ready");
    const auto output = findEventDevice(std::string(kOutputName), 1s);
    if (!output) return fail("no event device named '" + std::string(kOutputName) + "'");
    EventRecorder recorder(*output);

    bool asked = false;
    for (const auto& token : c.script) {
        if (token.rfind(kLayoutToken, 0) == 0) {
            replaceFile(fixtures / (token.substr(kLayoutToken.size()) + ".lay"), layout);
        } else if (token == kSignalToken) {
            tool.signal(SIGTERM);
            asked = true;
        } else if (token == kUnplugToken) {
            hardware.destroy();
        } else {
            sim::ScriptError error;
            const auto step = sim::parseToken(token, c.name, error);
            if (!step) return fail(error.message);
            if (step->kind == sim::StepKind::Wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(step->value));
                continue;
            }
            const auto code = linuxkbd::linuxCodeOf(static_cast<std::uint8_t>(step->value));
            if (!code) return fail("no Linux key for " + token);
            hardware.key(*code, step->kind == sim::StepKind::KeyDown ? 1 : 0);
        }
    }
    recorder.settle(kQuiet);
    const bool endedBySelf = !asked && tool.wait(0ms).has_value();
    const auto held = recorder.keysDown();
    if (!asked) tool.signal(SIGTERM);
    const auto status = tool.wait(kEndWait);
    recorder.settle(kQuiet);
    recorder.stop();
    const auto events = recorder.events();

    result["text"] = ce::storage::toUtf8(typedText(events, keymap)).value_or("(not UTF-16)");
    result["keys"] = keyEvents(events);
    result["held"] = held ? codes(*held) : nlohmann::json();
    result["left"] = codes(leftDown(events));
    result["exit"] = status ? nlohmann::json(*status) : nlohmann::json();
    result["ended"] = endedBySelf ? "self" : "asked";
    result["log"] = tool.lines();
    return result;
}

} // namespace
} // namespace tapvane::guest

int main(int argc, char** argv) {
    using namespace tapvane::guest;
    if (argc != 5) {
        std::cerr << "usage: linux_guest_cases CASES FIXTURES TAPVANE KEYMAP\n";
        return 2;
    }
    try {
        const auto cases = readCases(argv[1]);
        const auto* keymap = tapvane::linuxkbd::findKeymap(argv[4]);
        if (!keymap) throw std::runtime_error(std::string("no keymap '") + argv[4] + "'");
        for (const auto& c : cases) {
            nlohmann::json line;
            try {
                line = runCase(c, argv[2], argv[3], argv[4], *keymap);
            } catch (const std::exception& e) {
                line = {{"name", c.name}, {"error", e.what()}};
            }
            std::cout << "tapvane-case " << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                      << std::endl;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cout << "tapvane-cases: " << e.what() << std::endl;
        return 1;
    }
}
