#include "tests/pickers/PickerDevice.h"

#include <ce/files.h>
#include <ce/shortcuts.h>

#include <unistd.h>

namespace vela::test {

void PickerDeviceTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("tapvane-pickers-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(root);
    ce::kernel::BootOptions options;
    options.root = root;
    std::string error;
    device = ce::kernel::Device::boot(options, &error);
    ASSERT_TRUE(device) << error;
    attached = std::make_unique<ce::kernel::Device::AttachedThread>(device->attach(u"\\Windows\\test.exe"));
}

void PickerDeviceTest::TearDown() {
    attached.reset();
    device.reset();
    std::filesystem::remove_all(root);
}

void PickerDeviceTest::make(const std::u16string& path, std::size_t bytes) {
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
    make(path.substr(0, path.find_last_of(u'\\') + 1));
    ASSERT_TRUE(SHCreateShortcut(path.c_str(), target.c_str())) << narrow(path);
}

std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace vela::test
