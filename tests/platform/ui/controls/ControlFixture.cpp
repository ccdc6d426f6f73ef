/*
 * Gives control tests a parent window that turns the messages its children send into readable
 * lines, plus helpers to create controls, press keys and read their state. Setup boots the device
 * and installs the parent; create() adds a child to it, and press() or type() feeds device keys
 * and pumps the queue. What the control then sends reaches the parent's handler, which records it
 * and may ask the test for an answer. Tests compare the recorded lines with sameSequence() and
 * read the rest through stateOf().
 */
#include "tests/platform/ui/controls/ControlFixture.h"

#include <ce/gdi.h>
#include <ce/keyboard.h>

#include <map>
#include <sstream>

namespace ce::ui::test {
namespace {

// Notification codes overlap between classes, so the sender's class picks the names.
std::string commandName(HWND sender, WORD code) {
    using Names = std::map<WORD, const char*>;
    // The keys are compared exactly, so the class name has to come back in upper case to be found.
    static const std::map<std::u16string, Names> kNames{
        {u"COMBOBOX",
         {{CBN_SELCHANGE, "CBN_SELCHANGE"}, {CBN_SETFOCUS, "CBN_SETFOCUS"}, {CBN_KILLFOCUS, "CBN_KILLFOCUS"},
          {CBN_EDITCHANGE, "CBN_EDITCHANGE"}, {CBN_EDITUPDATE, "CBN_EDITUPDATE"}, {CBN_DROPDOWN, "CBN_DROPDOWN"},
          {CBN_CLOSEUP, "CBN_CLOSEUP"}, {CBN_SELENDOK, "CBN_SELENDOK"}, {CBN_SELENDCANCEL, "CBN_SELENDCANCEL"}}},
        {u"EDIT",
         {{EN_SETFOCUS, "EN_SETFOCUS"}, {EN_KILLFOCUS, "EN_KILLFOCUS"}, {EN_CHANGE, "EN_CHANGE"},
          {EN_UPDATE, "EN_UPDATE"}, {EN_MAXTEXT, "EN_MAXTEXT"}}},
        {u"LISTBOX",
         {{LBN_SELCHANGE, "LBN_SELCHANGE"}, {LBN_DBLCLK, "LBN_DBLCLK"}, {LBN_SETFOCUS, "LBN_SETFOCUS"},
          {LBN_KILLFOCUS, "LBN_KILLFOCUS"}}},
        {u"BUTTON", {{BN_CLICKED, "BN_CLICKED"}, {BN_SETFOCUS, "BN_SETFOCUS"}, {BN_KILLFOCUS, "BN_KILLFOCUS"}}},
    };
    // Zeroed, so that a call that writes nothing leaves an empty name, which matches no class.
    WCHAR cls[32] = {};
    GetClassNameW(sender, cls, 32);
    auto names = kNames.find(cls);
    if (names != kNames.end())
        if (auto it = names->second.find(code); it != names->second.end()) return it->second;
    // A class or code that is not in the table still leaves a trace, as its number.
    return std::to_string(code);
}

// Names the notification and adds the fields that its code makes meaningful. The code decides
// which larger structure the header belongs to, so each cast below is valid only within its own
// branch.
std::string notifyLine(const NMHDR* h) {
    static const std::map<UINT, const char*> kNames{
        {NM_CLICK, "NM_CLICK"},
        {NM_DBLCLK, "NM_DBLCLK"},
        {NM_RETURN, "NM_RETURN"},
        {NM_SETFOCUS, "NM_SETFOCUS"},
        {NM_KILLFOCUS, "NM_KILLFOCUS"},
        {LVN_ITEMCHANGED, "LVN_ITEMCHANGED"},
        {LVN_INSERTITEM, "LVN_INSERTITEM"},
        {LVN_DELETEITEM, "LVN_DELETEITEM"},
        {LVN_DELETEALLITEMS, "LVN_DELETEALLITEMS"},
        {LVN_ITEMACTIVATE, "LVN_ITEMACTIVATE"},
        {LVN_KEYDOWN, "LVN_KEYDOWN"},
        {LVN_GETDISPINFOW, "LVN_GETDISPINFOW"},
        {TVN_SELCHANGINGW, "TVN_SELCHANGINGW"},
        {TVN_SELCHANGEDW, "TVN_SELCHANGEDW"},
        {TVN_ITEMEXPANDINGW, "TVN_ITEMEXPANDINGW"},
        {TVN_ITEMEXPANDEDW, "TVN_ITEMEXPANDEDW"},
        {TVN_DELETEITEMW, "TVN_DELETEITEMW"},
        {TVN_KEYDOWN, "TVN_KEYDOWN"},
    };
    std::ostringstream out;
    auto it = kNames.find(h->code);
    // Common control codes are negative numbers kept in an unsigned field; the cast prints an
    // unnamed one as, say, -2 rather than as a huge value.
    out << "WM_NOTIFY " << h->idFrom << ' ' << (it == kNames.end() ? std::to_string(static_cast<int>(h->code)) : it->second);
    if (h->code == LVN_GETDISPINFOW) {
        const auto* d = reinterpret_cast<const NMLVDISPINFOW*>(h);
        out << " row " << d->item.iItem << " column " << d->item.iSubItem;
    } else if (h->code == LVN_ITEMCHANGED || h->code == LVN_ITEMACTIVATE || h->code == LVN_DELETEITEM ||
               h->code == LVN_INSERTITEM) {
        const auto* l = reinterpret_cast<const NMLISTVIEW*>(h);
        out << " row " << l->iItem;
        // std::hex stays in force on the stream, so the states are written last and the row before
        // them remains decimal. An item gaining state 3 from none reads "state 0x0->0x3".
        if (h->code == LVN_ITEMCHANGED) out << " state 0x" << std::hex << l->uOldState << "->0x" << l->uNewState;
    } else if (h->code == TVN_ITEMEXPANDINGW || h->code == TVN_ITEMEXPANDEDW) {
        const auto* t = reinterpret_cast<const NMTREEVIEWW*>(h);
        out << (t->action == TVE_EXPAND ? " expand" : t->action == TVE_COLLAPSE ? " collapse" : " toggle");
    }
    return out.str();
}

} // namespace

::testing::AssertionResult sameSequence(const std::vector<std::string>& expected, const Recorder& recorder) {
    const auto& actual = recorder.lines();
    if (expected == actual) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "\n  expected                                   | actual\n";
    // Walks the longer of the two lists, so missing and surplus lines both show, against an empty
    // side.
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        std::string e = i < expected.size() ? expected[i] : "";
        std::string a = i < actual.size() ? actual[i] : "";
        // "! " marks a pair that differs. The expected text is padded to 43 columns to line up the
        // bar: "WM_COMMAND 1004 BN_CLICKED" has 26 characters and gets 17 spaces. A text of 43 or
        // more gets one space.
        failure << (e == a ? "  " : "! ") << e << std::string(e.size() < 43 ? 43 - e.size() : 1, ' ') << "| " << a
                << '\n';
    }
    return failure;
}

// The base setup has to come first, because the window calls below need its device. The handler
// captures this, so it records into the running test's own recorder and sees answer and drawItem
// even when a test sets them later.
void ControlTest::SetUp() {
    DeviceTest::SetUp();
    parent = kernel::test::TestWindows::create(
        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            switch (message) {
            case WM_COMMAND:
                // WM_COMMAND packs the control's id in the low word and the code in the high word
                // of wParam; lParam is the sender.
                recorder.add("WM_COMMAND " + std::to_string(LOWORD(wParam)) + ' ' + commandName(reinterpret_cast<HWND>(lParam), HIWORD(wParam)));
                return 0;
            case WM_NOTIFY: {
                auto* h = reinterpret_cast<NMHDR*>(lParam);
                recorder.add(notifyLine(h));
                // Asked after the line is recorded, so a test's answer never hides the
                // notification. An answer of nullopt falls through to 0.
                if (answer)
                    if (auto a = answer(h)) return *a;
                return 0;
            }
            case WM_DRAWITEM: {
                const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                recorder.add("WM_DRAWITEM " + std::to_string(d->CtlID));
                if (drawItem) drawItem(*d);
                return TRUE;
            }
            default: return std::nullopt;
            }
        },
        u"Parent", WS_VISIBLE);
    // A fatal failure during setup keeps the test body from running without a parent.
    ASSERT_NE(parent, nullptr);
    SetWindowPos(parent, nullptr, 0, 22, 240, 272, SWP_NOZORDER);
    // Keys from the device go to the foreground window's focus, so press() depends on this.
    SetForegroundWindow(parent);
    pump();
}

// For a child window the menu argument carries the control's id, the number that appears in the
// recorded lines. A failed creation is reported without stopping the test, since a fatal assertion
// cannot be used in a function that returns a value. The pump lets the new control handle its
// first messages before the test goes on.
HWND ControlTest::create(LPCWSTR className, DWORD style, int id, int x, int y, int cx, int cy, LPCWSTR text) {
    HWND hwnd = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr) << "class not registered?";
    pump();
    return hwnd;
}

// Returns once the queue is empty instead of waiting for more. TranslateMessage posts the WM_CHAR
// of a key into the same queue, so the loop delivers it as well.
void ControlTest::pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Modifiers go down before the key and up after it, in reverse order. The queue is pumped once,
// when all of them have been sent.
void ControlTest::press(BYTE vk, bool shift, bool control) {
    if (shift) device->keyDown(VK_SHIFT);
    if (control) device->keyDown(VK_CONTROL);
    device->keyDown(vk);
    device->keyUp(vk);
    if (control) device->keyUp(VK_CONTROL);
    if (shift) device->keyUp(VK_SHIFT);
    pump();
}

// Letter and digit key codes equal their upper-case ASCII codes: 'b' presses 'B', and 'B' presses
// the same key with Shift. Other characters, apart from the space, fail the test and are skipped.
void ControlTest::type(const std::u16string& text) {
    for (char16_t c : text) {
        if (c >= u'a' && c <= u'z') press(static_cast<BYTE>(c - u'a' + 'A'));
        else if (c >= u'A' && c <= u'Z') press(static_cast<BYTE>(c), true);
        else if (c >= u'0' && c <= u'9') press(static_cast<BYTE>(c));
        else if (c == u' ') press(VK_SPACE);
        else ADD_FAILURE() << "no key for character " << static_cast<int>(c);
    }
}

// Searches the device's window tree depth first for the handle and returns a copy of that node: a
// snapshot that later changes do not reach. An unknown window gives a null value.
nlohmann::json ControlTest::stateOf(HWND hwnd) const {
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<std::optional<nlohmann::json>(const nlohmann::json&)> find =
        [&](const nlohmann::json& list) -> std::optional<nlohmann::json> {
        for (const auto& w : list) {
            if (w.value("handle", nlohmann::json()) == nlohmann::json(reinterpret_cast<std::uintptr_t>(hwnd))) return w;
            if (auto inner = find(w["children"])) return inner;
        }
        return std::nullopt;
    };
    auto found = find(device->windowTree());
    return found ? *found : nlohmann::json();
}

} // namespace ce::ui::test
