#include "tests/config/editor/EditorHarness.h"

#include "config/editor/EditorResources.h"
#include "config/editor/KeyNames.h"
#include "kernel/Programs.h"
#include "shared/ServiceWindowSender.h"

#include <ce/menus.h>
#include <ce/resources.h>
#include <ce/windows.h>

#include <array>
#include <sstream>

namespace tapvane::editor::testing {
namespace {

constexpr std::u16string_view kProgramPath = u"\\Program Files\\Tapvane Lite\\TapvaneLite.exe";

constexpr std::array kStrings{
    ce::StringTemplate{118, u"OK"},
    ce::StringTemplate{119, u"Menu"},
    ce::StringTemplate{121, u"Cancel"},
    ce::StringTemplate{122, u"Retry"},
};

// The static lives until the process ends, so the pointer given to registerProgram stays good for
// later launches.
const ce::ModuleResources& harnessResources() {
    static const ce::ModuleResources resources{
        editorDialogs(), editorMenus(), editorMenuBars(), kStrings, {}};
    return resources;
}

// What the program runs and what it sent, handed over between the test and the device thread; the device
// runs one thread at a time, and the test reads only while every device thread waits.
struct Shared {
    std::mutex mutex;
    std::function<void(HINSTANCE, CommandSender&)> body;
    std::vector<SentCommand> sent;
};
Shared& shared() {
    static Shared s;
    return s;
}

// The real channel to the service, every command recorded on the way.
class RecordingServiceSender final : public CommandSender {
public:
    LRESULT sendCommand(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) override {
        {
            // The payload is copied because the caller's buffer need not outlast the call. A null
            // pointer is logged as an empty payload, whatever size says.
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            // The lock ends with this block, before the real send, so a send that has to wait
            // never holds the mutex that sentCommands() needs.
            std::lock_guard lock(shared().mutex);
            shared().sent.push_back(
                {wParam, code,
                 bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>{}});
        }
        return real_.sendCommand(wParam, code, size, data);
    }

private:
    ServiceWindowSender real_;
};

int harnessMain(HINSTANCE instance, LPCWSTR) {
    // The body is copied under the lock but run without it: its sends take the same mutex, which
    // is not recursive, so running it locked would deadlock.
    std::function<void(HINSTANCE, CommandSender&)> body;
    {
        std::lock_guard lock(shared().mutex);
        body = shared().body;
    }
    RecordingServiceSender service;
    if (body) body(instance, service);
    return 0;
}

// Searches depth first and tests a window before its children, so the first match in tree order
// wins. The result is a copy and outlives the tree it came from.
std::optional<nlohmann::json> findIn(const nlohmann::json& windows,
                                     const std::function<bool(const nlohmann::json&)>& match) {
    for (const auto& w : windows) {
        if (match(w)) return w;
        if (w.contains("children"))
            if (auto found = findIn(w["children"], match)) return found;
    }
    return std::nullopt;
}

} // namespace

void EditorDeviceTest::bootEditor(std::optional<tools::LayoutImage> layout) {
    Boot how;
    how.layout = std::move(layout);
    boot(how);
    bootEditorProgram();
}

void EditorDeviceTest::bootEditorProgram() {
    ce::kernel::registerProgram(std::u16string(kProgramPath), &harnessMain, &harnessResources());
}

void EditorDeviceTest::start(Body body) {
    {
        std::lock_guard lock(shared().mutex);
        shared().body = std::move(body);
        // Commands of an earlier run are dropped, so counts cover this run only.
        shared().sent.clear();
    }
    // The lock is released by now, because harnessMain takes the same mutex when the program runs.
    process_ = sim().launch(kProgramPath);
    ASSERT_NE(process_, 0u) << "the editor program did not start";
}

bool EditorDeviceTest::programRunning() {
    return process_ != 0 && device().processRunning(process_);
}

void EditorDeviceTest::press(std::string_view key) {
    std::ostringstream script;
    script << "d:" << key << " u:" << key << " t:10";
    play(script.str());
}

void EditorDeviceTest::type(std::u16string_view text) {
    for (char16_t c : text) {
        const CharKey key = charToKey(c);
        ASSERT_NE(key.vk, 0) << "no key types U+" << std::hex << int(c);
        std::ostringstream name;
        name << "0x" << std::hex << int(key.vk);
        if (key.needsShift) play("d:Shift");
        press(name.str());
        if (key.needsShift) play("u:Shift");
    }
}

std::optional<nlohmann::json> EditorDeviceTest::window(std::string_view className, std::string_view title) {
    return findIn(device().windowTree(), [&](const nlohmann::json& w) {
        return w.value("class", "") == className && w.value("visible", false) &&
               (title.empty() || w.value("title", "") == title);
    });
}

nlohmann::json EditorDeviceTest::control(std::string_view dialogTitle, int id) {
    const auto dialog = window("Dialog", dialogTitle);
    EXPECT_TRUE(dialog) << "no dialog \"" << dialogTitle << "\" on screen";
    if (!dialog) return nlohmann::json::object();
    // A window without an id reads as -2, so a search for -1 cannot hit it.
    const auto found =
        findIn((*dialog)["children"], [&](const nlohmann::json& w) { return w.value("id", -2) == id; });
    EXPECT_TRUE(found) << "no control " << id << " in \"" << dialogTitle << "\"";
    return found ? *found : nlohmann::json::object();
}

int EditorDeviceTest::focusId() {
    const auto focused =
        findIn(device().windowTree(), [](const nlohmann::json& w) { return w.value("focus", false); });
    return focused ? focused->value("id", -1) : -1;
}

std::vector<std::string> EditorDeviceTest::keyListRows() {
    std::vector<std::string> rows;
    const nlohmann::json list = control("Key List", IDC_KEY_LIST);
    if (!list.contains("state")) return rows;
    for (const auto& row : list["state"].value("rows", nlohmann::json::array())) {
        // A row with text "q" and sub-items "", "!", "?", "qQ" becomes "q||!|?|qQ"; empty columns
        // keep their bar.
        std::string line = row.value("text", "");
        for (const auto& sub : row.value("subItems", nlohmann::json::array()))
            line += "|" + sub.get<std::string>();
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> EditorDeviceTest::menuItems() {
    std::vector<std::string> items;
    const auto menu = window("MNU");
    if (!menu) return items;
    for (const auto& item : (*menu)["state"].value("items", nlohmann::json::array())) {
        if (item.value("separator", false)) continue;
        items.push_back(item.value("text", "") + (item.value("grayed", false) ? " (grey)" : ""));
    }
    return items;
}

void EditorDeviceTest::chooseMenuItem(std::string_view text) {
    auto menu = window("MNU");
    ASSERT_TRUE(menu) << "no menu is open";
    const auto items = (*menu)["state"]["items"];
    int target = -1;
    // Separators are counted here, unlike in menuItems(), because the highlight is compared with
    // the raw position. If two items share the text, the last one is taken.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].value("text", "") == text) target = static_cast<int>(i);
    ASSERT_GE(target, 0) << "the menu has no item \"" << text << "\"";
    // The menu is read afresh each round, as every Down moves the highlight. The bound stops an
    // endless walk: with three items, Down is pressed at most four times.
    for (std::size_t step = 0; step <= items.size(); ++step) {
        menu = window("MNU");
        if (menu && (*menu)["state"].value("highlight", -1) == target) break;
        press("Down");
    }
    press("Enter");
}

void EditorDeviceTest::menuCommand(std::string_view text) {
    press("Softkey2");
    chooseMenuItem(text);
}

std::vector<SentCommand> EditorDeviceTest::sentCommands() {
    std::lock_guard lock(shared().mutex);
    return shared().sent;
}

std::size_t EditorDeviceTest::countSent(ULONG_PTR code) {
    std::size_t count = 0;
    for (const SentCommand& c : sentCommands())
        count += c.code == code ? 1 : 0;
    return count;
}

namespace {

struct SubmenuPopup {
    std::u16string title;
    WORD position = 0;
    HMENU submenu = nullptr;
};
SubmenuPopup pendingSubmenu;

void sendPendingSubmenuPopup(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (HWND dialog = FindWindowW(nullptr, pendingSubmenu.title.c_str()))
        SendMessageW(dialog, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pendingSubmenu.submenu),
                     MAKELPARAM(pendingSubmenu.position, 0));
}

} // namespace

void EditorDeviceTest::sendSubmenuPopupAfter(UINT delayMs, std::u16string title, WORD position) {
    pendingSubmenu = {std::move(title), position, CreatePopupMenu()};
    SetTimer(nullptr, 0, delayMs, &sendPendingSubmenuPopup);
}

} // namespace tapvane::editor::testing
