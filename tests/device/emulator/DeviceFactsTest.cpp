#include "device/emulator/DeviceFacts.h"

#include "device/image/DeviceImage.h"
#include "kernel/Device.h"

#include <ce/files.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tapvane::emulator {
namespace {

using nlohmann::json;

constexpr std::uint16_t kVKey = static_cast<std::uint16_t>(CodeType::VKey);
constexpr std::uint16_t kChar = static_cast<std::uint16_t>(CodeType::Char);

// What the keypad labels come from: each key either set defines, with its codes, cycle and fake key.
TEST(DeviceFacts, TheLayoutsKeysAreListedWithWhatTheyGive) {
    ServiceKeyLayout layout;
    layout.keyType[0]['Q'] = kChar;
    layout.shiftCode[0]['Q'] = {kChar, u'Q'};
    layout.optionCode[0]['Q'] = {kChar, u'1'};
    layout.keyType[1]['E'] = kChar;
    // The zero-filled buffer is one unit longer than the three characters, so the cycle also ends
    // in a zero that stringLength does not count.
    layout.string[1]['E'] = std::make_unique<char16_t[]>(4);
    std::u16string_view cycle = u"E\u00c9\u00c8";
    std::copy(cycle.begin(), cycle.end(), layout.string[1]['E'].get());
    layout.stringLength[1]['E'] = static_cast<std::uint8_t>(cycle.size());
    layout.keyType[0][0x70] = kVKey;
    layout.optionCode[0][0x70] = {kVKey, 0x1B};
    layout.fakeFlag['Z'] = 1;
    layout.fakeCode['Z'] = 0x0D;

    // Set 0 comes first, by rising key code, then set 1. Z has no type in either set and is listed
    // once, under set 0, for its fake code alone: 0x0D, written as 13.
    const json expected = json::parse(R"([
        {"vk": 81, "set": 0, "shift": {"type": "char", "code": 81}, "option": {"type": "char", "code": 49},
         "string": "", "fake": null},
        {"vk": 90, "set": 0, "shift": null, "option": null, "string": "", "fake": 13},
        {"vk": 112, "set": 0, "shift": null, "option": {"type": "vkey", "code": 27}, "string": "", "fake": null},
        {"vk": 69, "set": 1, "shift": null, "option": null, "string": "E\u00c9\u00c8", "fake": null}
    ])");
    EXPECT_EQ(describeLayoutKeys(layout), expected) << describeLayoutKeys(layout).dump(1);
    EXPECT_EQ(describeLayoutKeys(ServiceKeyLayout{}), json::array());
}

TEST(DeviceFacts, TheModesMessageNamesEachMode) {
    ModeFacts facts;
    facts.capsLock = true;
    facts.selectionModifier = 0x10;
    facts.selectionOn = true;
    facts.serviceRunning = true;
    EXPECT_EQ(modesMessage(facts), json::parse(R"({"type": "modes", "capsLock": true, "shift": false,
        "selection": {"vk": 16, "on": true}, "service": {"running": true, "enabled": false, "excluded": null}})"));
    facts.serviceEnabled = true;
    facts.excludedProgram = "\\Windows\\notes.exe";
    EXPECT_EQ(modesMessage(facts)["service"],
              json::parse(R"({"running": true, "enabled": true, "excluded": "\\Windows\\notes.exe"})"));
}

// A device laid out from the image, booted without starting anything: the facts read its files.
class DeviceFactsFilesTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("tapvane-facts-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        ASSERT_EQ(image::buildDeviceImage(root_, [](std::u16string_view) { return true; }), std::nullopt);
        std::string error;
        device_ = ce::kernel::Device::boot({root_, ce::kernel::ClockKind::Virtual, 0, false}, &error);
        ASSERT_TRUE(device_) << error;
    }
    void TearDown() override {
        if (device_) device_->shutdown();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    std::unique_ptr<ce::kernel::Device> device_;
};

constexpr std::uintptr_t kServiceWindow = 0x10010;
constexpr std::string_view kNotes = "\\Windows\\notes.exe";
constexpr ServiceNews kNothingSent{};
constexpr ServiceNews kLayoutSent{true, false};
constexpr ServiceNews kSettingsSent{false, true};

std::string switchedOffBytes() {
    SettingsRecord record;
    applyDefaults(record);
    record.enabled = 0;
    const auto bytes = encode(record);
    return std::string(bytes.begin(), bytes.end());
}

// Which trace lines tell the service to take a file in.
TEST(DeviceFacts, TheServicesCommandsInItsTraceAreNews) {
    struct Case {
        std::vector<std::string> lines;
        bool layout, settings;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"@0 hook d:0x45 pass", "@3 timer set 0x10045 200ms", "@5 start \"\\Windows\\notes.exe\""}, false, false},
        {{"@205 cmd 38 76"}, true, false},
        {{"@206 cmd 39 48"}, false, true},
        {{"@10 hook u:0x70 pass", "@-1000 cmd 40 0"}, false, true},
        {{"@7 cmd 41 0"}, false, false},
        {{"@9 dropped 120 earlier device lines"}, true, true},
    };
    for (const auto& c : cases) {
        const ServiceNews news = serviceNews(c.lines);
        EXPECT_EQ(news.layout, c.layout) << testing::PrintToString(c.lines);
        EXPECT_EQ(news.settings, c.settings) << testing::PrintToString(c.lines);
    }
}

// The facts read the files beside the device, never through it: a program that holds the settings file
// while it writes, as every program here opens it, without sharing, is never refused because the page
// looked at the file, and what it wrote is read while it still holds it.
TEST_F(DeviceFactsFilesTest, TheFilesAreReadWithoutTakingPartInTheDevicesSharing) {
    DeviceFacts facts(root_);
    const auto first = facts.refresh(kServiceWindow, kNothingSent);
    ASSERT_TRUE(first);
    EXPECT_TRUE((*first)["settings"]["enabled"]);
    EXPECT_TRUE(facts.modes(true, kNotes).serviceEnabled);

    const std::u16string path(image::kSettingsPath);
    HANDLE held = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string bytes = switchedOffBytes();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(held, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    const auto whileHeld = facts.refresh(kServiceWindow, kSettingsSent);
    ASSERT_TRUE(whileHeld);
    EXPECT_FALSE((*whileHeld)["settings"]["enabled"]);
    CloseHandle(held);
    EXPECT_EQ(facts.refresh(kServiceWindow, kSettingsSent), std::nullopt) << "nothing changed since";
}

// The service takes the files in when it starts and when it is told to; a file changed on the host
// meanwhile is not what it works with, and the page goes on showing what it does.
TEST_F(DeviceFactsFilesTest, FilesChangedWithoutTheServiceBeingToldAreNotShown) {
    DeviceFacts facts(root_);
    ASSERT_TRUE(facts.refresh(kServiceWindow, kNothingSent));
    const auto folder = root_ / "Program Files" / "Tapvane Lite";
    const auto layouts = root_ / "My Documents" / "Tapvane Lite";
    std::filesystem::copy_file(layouts / "Capitals only.lay", layouts / "QWERTY.lay",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "TapvaneLite.dat", std::ios::binary | std::ios::trunc) << switchedOffBytes();

    EXPECT_EQ(facts.refresh(kServiceWindow, kNothingSent), std::nullopt);
    EXPECT_TRUE(facts.modes(true, kNotes).serviceEnabled);
    const auto layout = facts.refresh(kServiceWindow, kLayoutSent);
    ASSERT_TRUE(layout);
    EXPECT_EQ((*layout)["layout"]["keys"][0]["option"], nullptr) << "the capitals-only layout, once loaded";
    EXPECT_TRUE((*layout)["settings"]["enabled"]) << "no record was sent";
    const auto settings = facts.refresh(kServiceWindow, kSettingsSent);
    ASSERT_TRUE(settings);
    EXPECT_FALSE((*settings)["settings"]["enabled"]);
    EXPECT_FALSE(facts.modes(true, kNotes).serviceEnabled);
}

// A settings file the device cannot open (a link, which it refuses) leaves the running service with the
// record it has, and so the page: not with a record of zeros that says "switched off". The file is tried
// again until it reads, and then the page follows it.
TEST_F(DeviceFactsFilesTest, ASettingsFileThatDoesNotOpenLeavesWhatWasLastReadUntilItDoes) {
    DeviceFacts facts(root_);
    ASSERT_TRUE(facts.refresh(kServiceWindow, kNothingSent));
    const auto host = root_ / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat";
    const auto real = root_ / "real.dat";
    std::filesystem::rename(host, real);
    std::filesystem::create_symlink(real, host);
    EXPECT_EQ(facts.refresh(kServiceWindow, kSettingsSent), std::nullopt) << "nothing read, nothing new";
    EXPECT_TRUE(facts.modes(true, kNotes).serviceEnabled) << "as last read";

    std::filesystem::remove(host);
    std::ofstream(host, std::ios::binary) << switchedOffBytes();
    const auto after = facts.refresh(kServiceWindow, kNothingSent);
    ASSERT_TRUE(after) << "read again once the file opens";
    EXPECT_FALSE((*after)["settings"]["enabled"]);
    EXPECT_FALSE(facts.modes(true, kNotes).serviceEnabled);
}

// A settings file taken away leaves the running service as it was; a service started after that has
// nothing read, and passes every key.
TEST_F(DeviceFactsFilesTest, ASettingsFileTakenAwayCountsOnlyForAServiceThatStartsWithoutIt) {
    DeviceFacts facts(root_);
    ASSERT_TRUE(facts.refresh(kServiceWindow, kNothingSent));
    const auto host = root_ / "Program Files" / "Tapvane Lite" / "TapvaneLite.dat";
    std::filesystem::rename(host, root_ / "elsewhere.dat");
    facts.refresh(kServiceWindow, kSettingsSent);
    EXPECT_TRUE(facts.modes(true, kNotes).serviceEnabled);
    const auto restarted = facts.refresh(kServiceWindow + 4, kNothingSent);
    ASSERT_TRUE(restarted);
    EXPECT_FALSE((*restarted)["settings"]["loaded"]);
    EXPECT_FALSE(facts.modes(true, kNotes).serviceEnabled);
}

} // namespace
} // namespace tapvane::emulator
