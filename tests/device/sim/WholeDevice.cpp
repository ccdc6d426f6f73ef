/*
 * Boots a simulated device in a temporary directory of its own and gives the tests ways to drive
 * it and look at it. A test calls boot, which turns the layout and settings images into bytes and
 * hands them to the simulator; the other helpers reach through the device that boot leaves behind,
 * so they need a boot that succeeded. Messages to the service and to Notes are sent from inside
 * asProgram, and the device is then run until idle so that the work they set off is done before
 * the test looks. Window queries walk the device's window tree, which comes as nested JSON.
 */
#include "tests/device/sim/WholeDevice.h"

#include "shared/CommandChannel.h"
#include "shared/Commands.h"

#include <ce/controls.h>
#include <ce/files.h>
#include <ce/windows.h>

#include <cstdlib>
#include <fstream>

namespace tapvane::sim::testing {
namespace {

// Fills one key of set 0. The type goes into a table of its own, while the codes and the string go
// into the key's entry, so both must be written for the same vk.
void defineKey(tools::LayoutImage& image, unsigned vk, CodeType type, KeyCode shift, KeyCode option,
               std::u16string_view string = u"") {
    image.keyType[0][vk] = static_cast<std::uint8_t>(type);
    image.entries[0][vk].shiftCode = shift;
    image.entries[0][vk].optionCode = option;
    image.entries[0][vk].string.units = std::u16string(string);
}

// The result is a Char code whatever the key's own type is: W is a VKey key, yet its shift and
// option codes are made here.
KeyCode charCode(char16_t c) {
    return KeyCode{static_cast<std::uint16_t>(CodeType::Char), c};
}

// Compares class names without regard to case. The sizes are compared first because std::equal
// reads as many characters from name as cls has. The casts to unsigned char are needed because
// toupper is undefined for negative char values.
bool classIs(const nlohmann::json& w, std::string_view name) {
    const std::string cls = w.value("class", "");
    return cls.size() == name.size() && std::equal(cls.begin(), cls.end(), name.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           });
}

// Walks the tree depth first, parents before their children. A match does not end the descent, so
// a matching window inside another matching one is listed too. The nodes are copied, so the
// results outlive the tree they came from.
void collect(const nlohmann::json& windows, const std::function<bool(const nlohmann::json&)>& match,
             std::vector<nlohmann::json>& out) {
    for (const auto& w : windows) {
        if (match(w)) out.push_back(w);
        if (w.contains("children")) collect(w["children"], match, out);
    }
}

} // namespace

tools::LayoutImage testLayout() {
    tools::LayoutImage image;
    defineKey(image, 'E', CodeType::Char, charCode(u'E'), charCode(u'3'), u"eE1");
    defineKey(image, 'W', CodeType::VKey, charCode(u'W'), charCode(u'2'));
    defineKey(image, 'F', CodeType::VKey, {}, {});
    image.fakeFlag['F'] = 1;
    image.fakeCode['F'] = 'G';
    defineKey(image, 'Z', CodeType::VKey, {}, {});
    image.fakeFlag['Z'] = 1;
    image.fakeCode['Z'] = 0;
    return image;
}

// The texts are one flat list in which a Name is followed by its Path. The list is taken by value
// so that each text can be moved into the image.
tools::SettingsImage testSettings(std::vector<std::u16string> exceptionTexts) {
    tools::SettingsImage image;
    applyDefaults(image.record);
    std::vector<tools::FileText> texts;
    for (auto& t : exceptionTexts)
        texts.push_back(tools::FileText{tools::FileText::Form::Utf16, std::move(t)});
    image.exceptions = std::move(texts);
    return image;
}

void WholeDeviceTest::SetUp() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and base_ can
    // take the path only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-device-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
}

void WholeDeviceTest::TearDown() {
    // The device's root lies under base_, so the device is destroyed before its files are removed.
    sim_.reset();
    std::filesystem::remove_all(base_);
}

// The device's root is a sub-folder of base_, with the two host files beside it, not in it. An
// empty optional leaves its file out of the setup, which is how a test boots without a layout or
// settings.
void WholeDeviceTest::boot(const Boot& how) {
    SimSetup setup;
    setup.root = base_ / "root";
    setup.startService = how.startService;
    setup.startNotes = how.startNotes;
    // Building the string from a range keeps zero bytes, which a conversion from a C string would
    // stop at.
    const auto copy = [](std::filesystem::path path, const std::vector<std::uint8_t>& bytes) {
        return tools::HostFileCopy{std::move(path), std::string(bytes.begin(), bytes.end())};
    };
    if (how.layout) setup.layoutFile = copy(base_ / "Test.lay", tools::layoutImageBytes(*how.layout));
    if (how.settings)
        setup.settingsFile = copy(base_ / "TapvaneLite.dat", tools::settingsImageBytes(*how.settings));
    std::string error;
    sim_ = SimDevice::boot(setup, error);
    ASSERT_TRUE(sim_) << error;
}

void WholeDeviceTest::asProgram(const std::function<void()>& fn) {
    // The result is held in a local so that it lives until fn has returned; an unnamed result
    // would be destroyed before fn ran.
    auto attached = device().attach(u"\\Windows\\configtest.exe");
    fn();
}

// The reply is caught by reference, since asProgram returns nothing. The device runs on only after
// the test's program has finished its call.
LRESULT WholeDeviceTest::sendToService(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) {
    LRESULT reply = 0;
    asProgram([&] { reply = sendCommand(wParam, code, size, data); });
    device().runUntilIdle();
    return reply;
}

void WholeDeviceTest::sendRecord(const SettingsRecord& record) {
    // The encoded bytes stay in a local because the command carries just a pointer to them.
    // SimTraceTest sees this command as "cmd 39 48", a payload of 48 bytes.
    const auto bytes = encode(record);
    sendToService(0, CMD_SET_SETTINGS, kSettingsPayloadSize, bytes.data());
}

HWND WholeDeviceTest::notesEditWindow() {
    const auto edit = sim().notesEdit();
    // This is EXPECT and not ASSERT because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(edit) << "Notes shows no edit";
    return edit ? reinterpret_cast<HWND>(edit->value("handle", std::uintptr_t{0})) : nullptr;
}

// A negative position stands for the end of the text. With "abc" and the defaults the selection is
// 3 to 3, a plain caret; with a start of 1 alone it is 1 to 3. The text is copied because
// WM_SETTEXT needs a terminating NUL, which a string_view does not promise.
void WholeDeviceTest::setNotesText(std::u16string_view text, long selectionStart, long selectionEnd) {
    HWND edit = notesEditWindow();
    const std::u16string value(text);
    asProgram([&] { SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str())); });
    const long end = static_cast<long>(value.size());
    selectInNotes(selectionStart < 0 ? end : selectionStart, selectionEnd < 0 ? end : selectionEnd);
}

void WholeDeviceTest::selectInNotes(long start, long end) {
    HWND edit = notesEditWindow();
    asProgram([&] { SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(start), end); });
    device().runUntilIdle();
}

// An empty file gives an empty string, which differs from nothing. A read that returns fewer bytes
// than the file's size counts as a failure, so a caller does not get part of a file.
std::optional<std::string> WholeDeviceTest::deviceFile(const std::u16string& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(h);
    if (!ok || read != bytes.size()) return std::nullopt;
    return bytes;
}

// An existing file is replaced.
bool WholeDeviceTest::putDeviceFile(const std::u16string& path, const std::string& bytes) {
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // CloseHandle stands first in the chain so that the handle is closed even when the write
    // failed.
    return CloseHandle(h) && ok && written == bytes.size();
}

std::vector<nlohmann::json> WholeDeviceTest::visibleWindows(std::string_view className) {
    std::vector<nlohmann::json> out;
    collect(
        device().windowTree(),
        [&](const nlohmann::json& w) { return classIs(w, className) && w.value("visible", false); }, out);
    return out;
}

// Hidden windows count as well, unlike in visibleWindows.
std::size_t WholeDeviceTest::windowsOfClass(std::string_view className) {
    std::vector<nlohmann::json> out;
    collect(
        device().windowTree(), [&](const nlohmann::json& w) { return classIs(w, className); }, out);
    return out.size();
}

// The match is a case-sensitive substring test, and the lines keep their order in the trace.
std::vector<std::string> WholeDeviceTest::deviceTrace(std::string_view what) {
    std::vector<std::string> out;
    for (const auto& line : device().trace())
        if (line.find(what) != std::string::npos) out.push_back(line);
    return out;
}

} // namespace tapvane::sim::testing
