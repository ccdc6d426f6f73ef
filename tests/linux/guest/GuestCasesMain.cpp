// The guest's test program: plays each case of the table into `tapvane keyboard` through a uinput keyboard
// that stands for the hardware, reads what the tool's virtual keyboard emits and prints one line a case.
// The tool gets a second keyboard that nobody types on, so that it goes on running when the first is
// unplugged: only then does the output's key state show whether it let go of that keyboard's keys (when
// the tool ends, the kernel lets go of every key of its output device anyway).
//   tapvane-case {"name", "text", "keys", "held", "left", "exit", "ended", "log", "since", "ms"}
// text    what the output's key events type through the keymap (Backspace erasing, Enter a "\r")
// keys    the output's key-downs and key-ups as virtual keys ("d:0x10", "u:0x25"; a repeat is a
//         key-down of a held key, as in the sim's notation)
// held    the keys the output device reports down (EVIOCGKEY) once the script has played, while the tool
//         still runs (null when it had ended by then)
// left    the keys still down in the output's event stream when the tool had ended and its device gone
// exit    the tool's exit status (null when it did not end within its time)
// ended   "self" when the tool ended before the guest asked it to, else "asked"
// log     the tool's standard error, line by line
// since   how many lines of the log came before the first of the guest's own tokens played (the layout
//         file replaced, the signal, the keyboard unplugged); all of them when the script has none
// ms      how long the case took in the guest, for a look at a slow or failing run
// and then one for each refusal of the tool run without the rights it needs,
//   tapvane-case {"name": "RefusedInput" or "RefusedUinput", "input", "exit", "log"}
//   linux_guest_cases CASES FIXTURES TAPVANE
#include "tests/linux/CaseTable.h"
#include "tests/linux/guest/ToolProcess.h"
#include "tests/linux/guest/UinputKeyboard.h"

#include "device/sim/SimScript.h"
#include "linux/Keymap.h"
#include "linux/LinuxKeyCodes.h"
#include "linux/TypedText.h"
#include "storage/TextCodec.h"

#include <linux/input-event-codes.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace tapvane::guest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::string_view kHardwareName = "Tapvane guest hardware keyboard";
constexpr std::string_view kSecondName = "Tapvane guest second keyboard";
constexpr std::string_view kLateName = "Tapvane guest late keyboard";
constexpr auto kGrabWait = 5s; // for the tool to take a keyboard plugged in
constexpr std::string_view kOutputName = "Tapvane Lite virtual keyboard";
constexpr std::string_view kReadyLine = "tapvane keyboard: ready";
constexpr auto kStartWait = 10s;    // until the tool says it is ready
constexpr auto kQuiet = 300ms;      // no output event for this long: the tool has done what it does
constexpr auto kEndWait = 5s;       // for the tool to end once asked or by itself
constexpr auto kFileSettles = 50ms; // a replaced file's time stamp must differ from the old one's
constexpr std::string_view kCaseDir = "/tmp/case";
constexpr uid_t kNobody = 65534; // a user and group of no rights

// What the output's events type in an editor, read back through the keymap.
std::u16string typedText(const std::vector<KeyEvent>& events, const linuxkbd::Keymap& keymap) {
    linuxkbd::TypedText text(keymap);
    for (const auto& e : events)
        text.key(e.code, e.value);
    return text.text();
}

std::string hex2(unsigned v) {
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + (v >= 16 ? std::string(1, kHex[(v >> 4) & 0xF]) : "") + kHex[v & 0xF];
}

// The output's events as virtual keys, in the sim's notation; a key without a virtual key by its Linux code.
nlohmann::json keyEvents(const std::vector<KeyEvent>& events) {
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& e : events) {
        const char* kind = e.value == 0 ? "u:" : "d:";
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

nlohmann::json runCase(const Case& c, const fs::path& fixtures, const std::string& tapvane) {
    const auto* keymap = linuxkbd::findKeymap(c.keymap);
    if (!keymap) throw std::runtime_error("no keymap '" + c.keymap + "'");
    fs::remove_all(kCaseDir);
    fs::create_directories(kCaseDir);
    const fs::path layout = fs::path(kCaseDir) / "current.lay";
    const fs::path settings = fs::path(kCaseDir) / "TapvaneLite.dat";
    fs::copy_file(fixtures / (c.layout + ".lay"), layout);
    fs::copy_file(fixtures / (c.settings + ".dat"), settings);

    UinputKeyboard hardware{std::string(kHardwareName)};
    UinputKeyboard second{std::string(kSecondName)};
    std::vector<std::string> argv{tapvane, "keyboard"};
    if (std::find(c.script.begin(), c.script.end(), kPlugToken) == c.script.end())
        argv.insert(argv.end(), {"--input", hardware.eventPath(), "--input", second.eventPath()});
    argv.insert(argv.end(),
                {"--layout", layout.string(), "--settings", settings.string(), "--keymap", c.keymap});
    ToolProcess tool(argv);
    std::optional<UinputKeyboard> late;
    UinputKeyboard* typing = &hardware;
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
    std::vector<std::uint16_t> hardwareDown;
    std::optional<std::size_t> since;
    const auto guestToken = [&] {
        if (!since) since = tool.lines().size();
    };
    for (const auto& token : c.script) {
        if (token.rfind(kLayoutToken, 0) == 0) {
            guestToken();
            replaceFile(fixtures / (token.substr(kLayoutToken.size()) + ".lay"), layout);
        } else if (token == kSignalToken) {
            guestToken();
            tool.signal(SIGTERM);
            asked = true;
        } else if (token == kUnplugToken) {
            guestToken();
            hardware.destroy();
        } else if (token == kPlugToken) {
            guestToken();
            late.emplace(std::string(kLateName));
            if (!tool.waitForLineWith("grabbed " + late->eventPath(), kGrabWait))
                return fail("the tool did not take the keyboard plugged in as " + late->eventPath());
            typing = &*late;
        } else {
            sim::ScriptError error;
            const auto step = sim::parseToken(token, c.name, error);
            if (!step) return fail(error.message);
            if (step->kind == sim::StepKind::Wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(step->value));
                continue;
            }
            const auto code = linuxkbd::linuxKeyOf(static_cast<std::uint8_t>(step->value));
            if (!code) return fail("no Linux key for " + token);
            // The input core drops a second key-down of a held key: the keyboard's auto-repeat is a 2.
            const bool down = step->kind == sim::StepKind::KeyDown;
            const bool repeat =
                down && std::find(hardwareDown.begin(), hardwareDown.end(), *code) != hardwareDown.end();
            std::erase(hardwareDown, *code);
            if (down) hardwareDown.push_back(*code);
            typing->key(*code, repeat ? 2 : down ? 1 : 0);
        }
    }
    recorder.settle(kQuiet);
    // A case that expects the tool to end by itself gives it the time to; any other is asked at once.
    const bool endedBySelf = !asked && tool.wait(c.compare == Compare::End ? kEndWait : 0ms).has_value();
    const auto held = recorder.keysDown();
    if (!asked) tool.signal(SIGTERM);
    const auto status = tool.wait(kEndWait);
    recorder.settle(kQuiet);
    recorder.stop();
    const auto events = recorder.events();

    result["text"] = ce::storage::toUtf8(typedText(events, *keymap)).value_or("(not UTF-16)");
    result["keys"] = keyEvents(events);
    result["held"] = held ? codes(*held) : nlohmann::json();
    result["left"] = codes(leftDown(events));
    result["exit"] = status ? nlohmann::json(*status) : nlohmann::json();
    result["ended"] = endedBySelf ? "self" : "asked";
    result["log"] = tool.lines();
    result["since"] = since.value_or(result["log"].size());
    return result;
}

// The tool started as a user without the input group: it must refuse with a line naming the device and
// the missing permission. First the hardware keyboard cannot be read; then it can, and /dev/uinput cannot
// be opened.
std::vector<nlohmann::json> refusals(const fs::path& fixtures, const std::string& tapvane) {
    UinputKeyboard hardware{std::string(kHardwareName)};
    std::vector<nlohmann::json> results;
    for (const char* name : {"RefusedInput", "RefusedUinput"}) {
        if (std::string_view(name) == "RefusedUinput")
            fs::permissions(hardware.eventPath(), fs::perms::others_read, fs::perm_options::add);
        ToolProcess tool({tapvane, "keyboard", "--input", hardware.eventPath(), "--layout",
                          (fixtures / "qwerty.lay").string(), "--settings",
                          (fixtures / "defaults.dat").string()},
                         kNobody);
        const auto status = tool.wait(kEndWait);
        results.push_back({{"name", name},
                           {"input", hardware.eventPath()},
                           {"exit", status ? nlohmann::json(*status) : nlohmann::json()},
                           {"log", tool.lines()}});
    }
    return results;
}

} // namespace
} // namespace tapvane::guest

int main(int argc, char** argv) {
    using namespace tapvane::guest;
    if (argc != 4) {
        std::cerr << "usage: linux_guest_cases CASES FIXTURES TAPVANE\n";
        return 2;
    }
    const auto print = [](const nlohmann::json& line) {
        std::cout << "tapvane-case " << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  << std::endl;
    };
    try {
        const auto cases = readCases(argv[1]);
        for (const auto& c : cases) {
            const auto start = std::chrono::steady_clock::now();
            nlohmann::json line;
            try {
                line = runCase(c, argv[2], argv[3]);
            } catch (const std::exception& e) {
                line = {{"name", c.name}, {"error", e.what()}};
            }
            line["ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
            print(line);
        }
        for (const auto& line : refusals(argv[2], argv[3]))
            print(line);
        return 0;
    } catch (const std::exception& e) {
        std::cout << "tapvane-cases: " << e.what() << std::endl;
        return 1;
    }
}
