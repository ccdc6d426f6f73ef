/*
 * Builds and tears down the device the picker tests run on. Setup fills a fresh host folder, boots
 * the device on it and attaches the test's thread, after which the file helpers can use device
 * calls. The library fixture adds the loaded picker library, runs a picker on a second thread, and
 * alternates key presses with running the device until it is idle, so that window state is read
 * only when it has settled.
 */
#include "tests/pickers/PickerDevice.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/threads.h>
#include <ce/shortcuts.h>

#include <unistd.h>

namespace vela::test {

void PickerDeviceTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests that run at the same time in separate folders;
    // remove_all clears what an earlier run with the same id left.
    root = std::filesystem::temp_directory_path() /
           ("tapvane-pickers-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(root);
    prepareRoot();
    ce::kernel::BootOptions options;
    options.root = root;
    std::string error;
    device = ce::kernel::Device::boot(options, &error);
    // Stops here on a failed boot, since the next line uses the device.
    ASSERT_TRUE(device) << error;
    attached = std::make_unique<ce::kernel::Device::AttachedThread>(device->attach(u"\\Windows\\test.exe"));
}

void PickerDeviceTest::TearDown() {
    // Teardown runs against setup: the attachment goes before the device it came from, and the
    // folder last.
    attached.reset();
    device.reset();
    std::filesystem::remove_all(root);
}

void PickerDeviceTest::make(const std::u16string& path, std::size_t bytes) {
    // Searching from index 1 skips the leading backslash: "\Apps\game.exe" creates "\Apps" only.
    // Results are ignored because a folder may exist already.
    for (std::size_t slash = path.find(u'\\', 1); slash != std::u16string::npos; slash = path.find(u'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    if (path.back() == u'\\') return;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << narrow(path);
    const std::string content(bytes, 'x');
    DWORD written = 0;
    if (bytes > 0) WriteFile(file, content.data(), static_cast<DWORD>(bytes), &written, nullptr);
    CloseHandle(file);
}

void PickerDeviceTest::makeShortcut(const std::u16string& path, const std::u16string& target) {
    // Keeps the last backslash, so make() creates the folders and no file.
    make(path.substr(0, path.find_last_of(u'\\') + 1));
    ASSERT_TRUE(SHCreateShortcut(path.c_str(), target.c_str())) << narrow(path);
}

void PickerLibraryTest::prepareRoot() {
    const auto folder = root / "Program Files" / "Tapvane Lite";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(PICKER_LIBRARY, folder / "vela2003lib.dll");
}

void PickerLibraryTest::SetUp() {
    PickerDeviceTest::SetUp();
    library = LoadLibraryW(kPickerLibraryPath);
    ASSERT_NE(library, nullptr) << GetLastError();
}

void PickerLibraryTest::TearDown() {
    // The library is null when loading failed, as teardown runs even then.
    if (library != nullptr) FreeLibrary(library);
    PickerDeviceTest::TearDown();
}

void PickerLibraryTest::start(std::function<void()> fn) {
    // Each start gets its own flag, shared with the thread body, so a thread started earlier can't
    // mark the new one finished.
    finished_ = std::make_shared<bool>(false);
    auto* body = new std::function<void()>([fn = std::move(fn), done = finished_] {
        fn();
        *done = true;
    });
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            // The thread takes ownership of the heap-allocated body, which outlives start() while
            // a picker waits for keys.
            std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(p));
            (*f)();
            return 0;
        },
        body, 0, nullptr);
    CloseHandle(thread);
    device->runUntilIdle();
}

void PickerLibraryTest::press(BYTE vk) {
    device->keyDown(vk);
    device->runUntilIdle();
    device->keyUp(vk);
    device->runUntilIdle();
}

void PickerLibraryTest::pressAll(std::initializer_list<BYTE> keys) {
    for (BYTE vk : keys) press(vk);
}

namespace {

const nlohmann::json* findClass(const nlohmann::json& window, const std::string& className) {
    // Checks a window before its children, depth first. The result points into the given JSON,
    // which must stay alive while it is used.
    if (window["class"] == className) return &window;
    for (const auto& child : window["children"])
        if (const auto* found = findClass(child, className)) return found;
    return nullptr;
}

} // namespace

nlohmann::json PickerLibraryTest::frontDialog() const {
    for (const auto& window : device->windowTree())
        if (window["class"] == "Dialog" && window["visible"] == true) return window;
    return nullptr;
}

nlohmann::json PickerLibraryTest::control(const std::string& className) const {
    // This local copy keeps the found pointer valid until the control is copied out.
    const nlohmann::json dialog = frontDialog();
    if (dialog.is_null()) return nullptr;
    const auto* found = findClass(dialog, className);
    return found != nullptr ? *found : nlohmann::json(nullptr);
}

std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace vela::test
