// `tapvane keyboard` inside a real Linux kernel: the host builds an initramfs with the tool, its libraries,
// the guest test program, the cases and their fixtures, boots it once under QEMU and compares what each
// case typed on the tool's virtual keyboard with what `tapvane sim` gives for the same layout, settings
// and script; nothing may be left down on the output keyboard, and the tool ends with status 0.
#include "tests/linux/CaseTable.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tapvane::guest {
namespace {

namespace fs = std::filesystem;

constexpr int kBootTimeoutS = 300; // the whole guest run, cases included, on QEMU's own translator
constexpr std::string_view kCaseLine = "tapvane-case ";
constexpr std::string_view kExitLine = "tapvane-guest: exit ";
constexpr std::string_view kGuestFixtures = "/guest/fixtures";
constexpr std::string_view kGuestCases = "/guest/cases.txt";

std::string quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Run {
    int status = -1;
    std::string out;
};

// A shell command's standard output (its standard error goes to the test's) and exit status.
Run run(const std::string& command) {
    Run r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, got);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Where scripts/install-deps.sh put the guest's kernel and modules; the same rule as there.
std::string guestDir() {
    if (const char* dir = std::getenv("TAPVANE_GUEST_DIR")) return dir;
    if (const char* cache = std::getenv("XDG_CACHE_HOME")) return std::string(cache) + "/tapvane/guest";
    const char* home = std::getenv("HOME");
    if (!home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "/";
    }
    return std::string(home) + "/.cache/tapvane/guest";
}

// What the guest said: the case lines by name, the whole console for the failure messages.
struct Guest {
    std::string console;
    std::string fault; // empty when the guest ran to its end
    std::map<std::string, nlohmann::json> cases;
};

// Builds an initramfs with the tool, `program` and `files` (host path, guest path) and boots it, the
// program run with `args`.
Guest bootGuest(const std::string& program, const std::string& args,
                const std::vector<std::pair<std::string, std::string>>& files) {
    Guest g;
    const std::string guest = guestDir();
    for (const char* tool : {"qemu-system-x86_64", "busybox"}) {
        if (run("command -v " + std::string(tool) + " >/dev/null").status != 0) {
            g.fault = std::string(tool) + " is not installed; run scripts/install-deps.sh --guest";
            return g;
        }
    }
    if (!fs::exists(fs::path(guest) / "vmlinuz")) {
        g.fault = "no guest kernel in " + guest + "; run scripts/install-deps.sh --guest";
        return g;
    }
    const fs::path image =
        fs::path(TAPVANE_LINUX_TEST_BINARY_DIR) / (fs::path(program).filename().string() + ".cpio");
    std::string build = quote(TAPVANE_LINUX_VM_DIR "/initramfs.sh") + " " + quote(image.string()) + " " +
                        quote(guest) + " --exe " + quote(TAPVANE_EXECUTABLE) + " --exe " + quote(program);
    for (const auto& [from, to] : files)
        build += " --file " + quote(from) + " " + quote(to);
    if (const auto built = run(build); built.status != 0) {
        g.fault = "the initramfs could not be built (status " + std::to_string(built.status) + ")";
        return g;
    }
    const auto booted = run(quote(TAPVANE_LINUX_VM_DIR "/boot.sh") + " " + quote(guest) + " " +
                            quote(image.string()) + " " + std::to_string(kBootTimeoutS) + " /guest/" +
                            fs::path(program).filename().string() + " " + args + " 2>&1");
    g.console = booted.out;
    std::ofstream(image.string() + ".console") << booted.out; // kept for a look after the run
    std::istringstream lines(booted.out);
    std::optional<int> guestExit;
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find(kCaseLine); at != std::string::npos) {
            auto object = nlohmann::json::parse(line.substr(at + kCaseLine.size()), nullptr, false);
            if (object.is_object() && object.contains("name")) g.cases[object["name"]] = object;
        } else if (const auto end = line.find(kExitLine); end != std::string::npos) {
            guestExit = std::atoi(line.c_str() + end + kExitLine.size());
        }
    }
    if (booted.status == 124)
        g.fault = "the guest was still running after " + std::to_string(kBootTimeoutS) + " s";
    else if (!guestExit)
        g.fault = "the guest did not run its test program to the end";
    else if (*guestExit != 0)
        g.fault = "the guest test program ended with status " + std::to_string(*guestExit);
    return g;
}

// The one boot of the guest that plays every case.
const Guest& guest() {
    static const Guest g = [] {
        std::vector<std::pair<std::string, std::string>> files{
            {TAPVANE_LINUX_CASES, std::string(kGuestCases)}};
        for (const auto& entry : fs::directory_iterator(TAPVANE_LINUX_FIXTURES))
            files.emplace_back(entry.path().string(),
                               std::string(kGuestFixtures) + "/" + entry.path().filename().string());
        const std::string args = std::string(kGuestCases) + " " + std::string(kGuestFixtures) + " /guest/" +
                                 fs::path(TAPVANE_EXECUTABLE).filename().string();
        return bootGuest(TAPVANE_GUEST_CASES, args, files);
    }();
    return g;
}

// What `tapvane sim` gives for a script: the text with Notes' "\r\n" as the "\r" that Enter types, and
// the key events the application received (hardware and injected, the engine's own bracket key 0 aside)
// in the guest's notation.
struct Expected {
    std::string text;
    std::vector<std::string> keys;
    // For each line the tool must have written once the guest's own tokens began: what it holds.
    std::vector<std::vector<std::string>> logged;
};

// The key events the application receives, from the trace's hook calls. The device's queue hooks what one
// hook call injected next, in order, each with what it injects in turn, and delivers the event that let
// them in after them all; the trace writes each call's injections before its own line. So each passed
// event is delivered once the calls of its injections are done: the calls' tree in post-order. (Injections
// made outside a hook call, by a timer, would be taken for the next call's; the key cases have none.)
std::vector<std::string> deliveredKeys(const nlohmann::json& trace) {
    struct Call {
        std::optional<std::string> delivery;
        int injectionsLeft;
    };
    std::vector<std::string> keys;
    std::vector<Call> calls;
    int injected = 0;
    for (const std::string line : trace) {
        // "@MS inject d:0xVK", "@MS hook d:0xVK pass", "@MS hook u:0xVK swallow injected"
        std::istringstream words(line);
        std::string at, what, key, decision;
        words >> at >> what >> key >> decision;
        if (what == "inject") ++injected;
        if (what != "hook") continue;
        if (!calls.empty() && calls.back().injectionsLeft > 0) --calls.back().injectionsLeft;
        const bool delivered = decision == "pass" && key.substr(2) != "0x0";
        calls.push_back({delivered ? std::optional(key) : std::nullopt, std::exchange(injected, 0)});
        while (!calls.empty() && calls.back().injectionsLeft == 0) {
            if (calls.back().delivery) keys.push_back(*calls.back().delivery);
            calls.pop_back();
        }
    }
    return keys;
}

std::string fixture(const std::string& name, const char* suffix) {
    return std::string(TAPVANE_LINUX_FIXTURES) + "/" + name + suffix;
}

void simulate(const std::string& layout, const std::string& settings, const std::vector<std::string>& tokens,
              Expected& into) {
    if (tokens.empty()) return;
    std::string command = quote(TAPVANE_EXECUTABLE) + " sim --json --layout " +
                          quote(fixture(layout, ".lay")) + " --settings " + quote(fixture(settings, ".dat"));
    for (const auto& token : tokens)
        command += " " + quote(token);
    const auto r = run(command);
    ASSERT_EQ(r.status, 0) << command;
    const auto json = nlohmann::json::parse(r.out);
    std::string text = json["text"];
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, "\r");
    into.text += text;
    const auto keys = deliveredKeys(json["trace"]);
    into.keys.insert(into.keys.end(), keys.begin(), keys.end());
}

// The sim cannot change a layout while it runs: each stretch of the script under one layout plays on a
// device of its own, the texts joined. A new layout takes effect once no key is held, as the tool takes
// it; a file that does not read keeps the old one. Playing ends at a signal or an unplugged keyboard.
Expected expectationOf(const Case& c) {
    Expected e;
    std::string layout = c.layout;
    std::optional<std::string> pending;
    std::vector<std::string> stretch;
    std::vector<std::string> held;
    for (const auto& token : c.script) {
        if (token == kSignalToken) break;
        if (token == kUnplugToken) {
            // The tool names the device that went away and goes on with the guest's second keyboard.
            e.logged.push_back({"/dev/input/event"});
            break;
        }
        if (token == kPlugToken) continue; // the keys after it come from another keyboard, to the same effect
        if (token.rfind(kLayoutToken, 0) == 0) {
            const std::string next = token.substr(kLayoutToken.size());
            const std::string file = fixture(next, ".lay");
            const auto dump =
                run(quote(TAPVANE_EXECUTABLE) + " layout dump " + quote(file) + " 2>&1 >/dev/null");
            if (dump.status == 0) {
                pending = next;
            } else {
                // "tapvane: FILE: FAULT": the tool names its own file and the same fault.
                std::string fault =
                    dump.out.substr(std::min(dump.out.size(), dump.out.find(file) + file.size() + 2));
                if (!fault.empty() && fault.back() == '\n') fault.pop_back();
                e.logged.push_back({"current.lay", fault});
            }
            if (held.empty() && pending) {
                simulate(layout, c.settings, stretch, e);
                stretch.clear();
                layout = *std::exchange(pending, std::nullopt);
            }
            continue;
        }
        stretch.push_back(token);
        const std::string key = token.substr(2);
        if (token.rfind("d:", 0) == 0 && std::find(held.begin(), held.end(), key) == held.end())
            held.push_back(key);
        if (token.rfind("u:", 0) == 0) std::erase(held, key);
        if (held.empty() && pending) {
            simulate(layout, c.settings, stretch, e);
            stretch.clear();
            layout = *std::exchange(pending, std::nullopt);
        }
    }
    simulate(layout, c.settings, stretch, e);
    return e;
}

std::vector<Case> cases() {
    return readCases(TAPVANE_LINUX_CASES);
}

} // namespace

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

namespace {

class LinuxGuestTest : public ::testing::TestWithParam<Case> {};

TEST_P(LinuxGuestTest, AgreesWithTheSim) {
    const Case& c = GetParam();
    const Guest& g = guest();
    ASSERT_TRUE(g.fault.empty()) << g.fault << "\n--- guest console ---\n" << g.console;
    const auto found = g.cases.find(c.name);
    ASSERT_NE(found, g.cases.end()) << "the guest printed no line for the case\n--- guest console ---\n"
                                    << g.console;
    const nlohmann::json& got = found->second;
    const std::string log = got.value("log", nlohmann::json::array()).dump(2);
    ASSERT_FALSE(got.contains("error")) << got["error"] << "\ntool's log: " << log;

    const Expected expected = expectationOf(c);
    ASSERT_FALSE(got["exit"].is_null()) << "the tool did not end; its log: " << log;
    EXPECT_EQ(got["exit"], 0) << "the tool's exit status; its log: " << log;
    EXPECT_EQ(got["left"], nlohmann::json::array()) << "keys the output's events left down; log: " << log;
    if (!got["held"].is_null()) {
        EXPECT_EQ(got["held"], nlohmann::json::array()) << "keys down on the output device; log: " << log;
    }
    switch (c.compare) {
    case Compare::Text:
        EXPECT_EQ(got["text"].get<std::string>(), expected.text) << "output keys: " << got["keys"].dump();
        break;
    case Compare::Keys:
        EXPECT_EQ(got["keys"].get<std::vector<std::string>>(), expected.keys);
        break;
    case Compare::End:
        EXPECT_EQ(got["ended"], "self") << "the tool did not end by itself; log: " << log;
        break;
    }
    const std::vector<std::string> lines = got["log"];
    const std::size_t since = std::min(got.value("since", std::size_t{0}), lines.size());
    for (const auto& parts : expected.logged) {
        const bool seen = std::any_of(
            lines.begin() + static_cast<std::ptrdiff_t>(since), lines.end(), [&](const auto& line) {
                return std::all_of(parts.begin(), parts.end(),
                                   [&](const auto& part) { return line.find(part) != std::string::npos; });
            });
        EXPECT_TRUE(seen) << "no line of the tool's log after the guest's own tokens holds "
                          << nlohmann::json(parts).dump() << "; log: " << log;
    }
}

// Run as a user without the rights, the tool refuses with a line naming the device it cannot open and the
// permission, and ends with a status that says it failed.
TEST(LinuxGuestRefusalTest, NamesTheDeviceAndThePermission) {
    const Guest& g = guest();
    ASSERT_TRUE(g.fault.empty()) << g.fault << "\n--- guest console ---\n" << g.console;
    for (const char* name : {"RefusedInput", "RefusedUinput"}) {
        SCOPED_TRACE(name);
        const auto found = g.cases.find(name);
        ASSERT_NE(found, g.cases.end()) << "the guest printed no line for it\n" << g.console;
        const nlohmann::json& got = found->second;
        const std::string device = std::string_view(name) == "RefusedInput" ? got["input"] : "/dev/uinput";
        ASSERT_TRUE(got["exit"].is_number()) << "the tool did not end: " << got.dump();
        EXPECT_NE(got["exit"], 0) << got.dump();
        const std::vector<std::string> lines = got["log"];
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.find(device) != std::string::npos &&
                                           line.find("permission denied") != std::string::npos;
                                }))
            << "no line names " << device << " and the permission: " << got.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinuxGuestTest, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return param.param.name; });

} // namespace
} // namespace tapvane::guest
