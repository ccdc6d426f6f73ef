// The service's handling of the configuration program's commands, against the recording double and a
// temporary device root for the files the commands read.
#include "service/host/ServiceHost.h"
#include "service/actionmenu/MenuCommands.h"
#include "service/host/ServiceResources.h"
#include "shared/Commands.h"
#include "storage/Storage.h"
#include "tests/service/RecordingPlatform.h"

#include <ce/files.h>
#include <ce/menus.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tapvane::service::testing {
namespace {

constexpr const char16_t* kSettingsPath = u"\\Program Files\\Tapvane Lite\\TapvaneLite.dat";
// SetUp registers the process under the same path in other letter case, so the tests that accept
// its windows also show that the owner is matched without regard to case.
constexpr const char16_t* kConfigPath = u"\\Program Files\\Tapvane Lite\\TapvaneLite.exe";

void putBytes(std::string& out, std::initializer_list<unsigned> bytes) {
    for (unsigned b : bytes)
        out.push_back(static_cast<char>(b));
}
// Low byte first: 0x1234 is written as 34 12. putDword builds on this and writes the low word
// first.
void putWord(std::string& out, unsigned v) {
    putBytes(out, {v & 0xFF, (v >> 8) & 0xFF});
}
void putDword(std::string& out, unsigned v) {
    putWord(out, v & 0xFFFF);
    putWord(out, v >> 16);
}
// A text is the marker byte 0xC2, a 32-bit count of characters, not bytes, and then the characters
// without a closing zero. An empty text therefore still takes five bytes.
void putText(std::string& out, std::u16string_view text) {
    putBytes(out, {0xC2});
    putDword(out, static_cast<unsigned>(text.size()));
    for (char16_t c : text)
        putWord(out, c);
}

// A layout file defining one key of set 0 as a Char key with the given shift code.
std::string layoutWithKey(unsigned vk, char16_t shift) {
    // The explicit length takes all 21 characters of the signature, and the zero after it makes 22
    // bytes. With the word and the two bytes that follow, the tables begin at offset 26.
    std::string bytes("TPVN Lite Keys Layout", 21);
    bytes.push_back('\0');
    putWord(bytes, 1);
    putBytes(bytes, {0, 0});
    std::string tables(1024, '\0');
    // The key types of set 0 come first in the tables, so the key code is the index. The data of
    // the one configured key follows the tables: shift code, option code and two empty texts, 18
    // bytes in all.
    tables[vk] = 2;
    bytes += tables;
    putWord(bytes, 2);
    putWord(bytes, shift);
    putDword(bytes, 0);
    putText(bytes, u"");
    putText(bytes, u"");
    return bytes;
}

// A version-2 settings file: the record and the exception list as Name, Path pairs.
std::string settingsWith(const SettingsRecord& record, const std::vector<std::u16string>& texts) {
    const auto head = encode(record);
    std::string bytes(head.begin(), head.end());
    // The count is of texts, not of exceptions: one exception, a name and a path, gives 2.
    putWord(bytes, static_cast<unsigned>(texts.size()));
    for (const auto& t : texts)
        putText(bytes, t);
    return bytes;
}

// Each test gets its own device root, platform double and host. The double is passed to the host
// twice, as it fills both platform parameters. The host is created last, when the folders and
// windows it may ask for exist.
class ServiceHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-host-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        // The mount must come before any device file call, because paths such as \Program Files
        // resolve below the mounted root.
        auto error = ce::storage::mount(base_ / "root");
        ASSERT_FALSE(error) << *error;
        ASSERT_TRUE(CreateDirectoryW(u"\\Program Files", nullptr));
        ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Tapvane Lite", nullptr));
        // Windows 5 and 9 are the configuration program's, window 7 another program's.
        device_.addProcess(30, u"\\PROGRAM FILES\\Tapvane Lite\\tapvanelite.exe");
        device_.addProcess(40, u"\\Windows\\other.exe");
        device_.addWindow({5, 30, 0, {}});
        device_.addWindow({9, 30, 0, {}});
        device_.addWindow({7, 40, 0, {}});
        host_ = std::make_unique<ServiceHost>(device_, device_, kSettingsPath, kConfigPath);
    }
    void TearDown() override {
        // The host goes first, while the device root is still mounted, and the folder is deleted
        // only after the unmount.
        host_.reset();
        ce::storage::unmount();
        std::filesystem::remove_all(base_);
    }

    static void putFile(const std::u16string& path, const std::string& bytes) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        // A failed ASSERT leaves only this helper; the calling test runs on, already marked as
        // failed.
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        CloseHandle(h);
    }

    LRESULT command(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) {
        COPYDATASTRUCT copy{code, size, const_cast<void*>(data)};
        return host_->onCopyData(wParam, &copy);
    }

    std::filesystem::path base_;
    RecordingPlatform device_;
    std::unique_ptr<ServiceHost> host_;
};

TEST_F(ServiceHostTest, LoadLayoutReadsThePathUpToItsZeroAndNeverPastCbData) {
    // The first path is a prefix of the second, so a wrong path length selects another file, and
    // the configured key, A or B, tells which one was loaded.
    putFile(u"\\a.lay", layoutWithKey('A', u'X'));
    putFile(u"\\a.layout", layoutWithKey('B', u'Y'));

    // A larger cbData than the path: the path ends at its zero, whatever follows it.
    std::u16string payload = u"\\a.lay";
    payload.push_back(0);
    payload += u"out";
    EXPECT_EQ(command(0, CMD_LOAD_LAYOUT, static_cast<DWORD>(payload.size() * 2), payload.data()), 0);
    EXPECT_EQ(host_->layout().keyType[0]['A'], 2);
    EXPECT_EQ(host_->layout().shiftCode[0]['A'].code, u'X');

    // No zero inside cbData: the path is what cbData covers, not what lies beyond it.
    const std::u16string unterminated = u"\\a.layout";
    // Six characters cover exactly \a.lay, and the nine below cover \a.layout. Loading the second
    // file replaces the whole layout, which is why key A is back to 0 afterwards.
    EXPECT_EQ(command(0, CMD_LOAD_LAYOUT, 6 * 2, unterminated.data()), 0);
    EXPECT_EQ(host_->layout().keyType[0]['A'], 2) << "\\a.lay is still in force: \\a.lay was read again";
    EXPECT_EQ(command(0, CMD_LOAD_LAYOUT, 9 * 2, unterminated.data()), 0);
    EXPECT_EQ(host_->layout().keyType[0]['A'], 0);
    EXPECT_EQ(host_->layout().keyType[0]['B'], 2);
}

TEST_F(ServiceHostTest, MalformedLayoutCommandsChangeNothing) {
    putFile(u"\\a.lay", layoutWithKey('A', u'X'));
    // Puts a layout in force first, so that a command which cleared or replaced it would show as a
    // change of key A.
    host_->loadLayout(u"\\a.lay");
    const std::u16string missing = u"\\missing.lay";
    const std::u16string path = u"\\a.lay";
    struct Case {
        const char* what;
        DWORD size;
        const void* data;
    };
    // The sizes are in bytes. 14 is what \a.lay and its zero would take, so the null pointer comes
    // with a plausible size and has to be caught by itself. The cases share one host, and each
    // must leave the layout intact for the next.
    const Case cases[] = {
        {"cbData 0", 0, path.data()},
        {"a file that is not there", static_cast<DWORD>((missing.size() + 1) * 2), missing.c_str()},
        {"no payload at all", 14, nullptr},
        {"only the zero", 2, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command(0, CMD_LOAD_LAYOUT, c.size, c.data), 0) << c.what;
        EXPECT_EQ(host_->layout().keyType[0]['A'], 2) << c.what;
    }
}

TEST_F(ServiceHostTest, SetSettingsCopiesTheFirst48BytesAndIgnoresShorterPayloads) {
    SettingsRecord sent;
    applyDefaults(sent);
    sent.holdTimeout = 333;
    // The bytes after the 48 of the record are filler. The payload one byte short is sent first,
    // while the record is still untouched, so even a partial copy would show.
    std::vector<std::uint8_t> bytes(64, 0xEE);
    const auto encoded = encode(sent);
    std::copy(encoded.begin(), encoded.end(), bytes.begin());

    EXPECT_EQ(command(0, CMD_SET_SETTINGS, 47, bytes.data()), 0);
    EXPECT_EQ(host_->record(), SettingsRecord{});
    EXPECT_EQ(command(0, CMD_SET_SETTINGS, 64, bytes.data()), 0);
    EXPECT_EQ(host_->record(), sent);
}

TEST_F(ServiceHostTest, ReloadExceptionsOnlyWithWParam2AndThenRetestsTheFocus) {
    SettingsRecord record;
    applyDefaults(record);
    putFile(kSettingsPath, settingsWith(record, {u"Notes", u"\\Windows\\notes.exe"}));
    host_->engine().state().lastFocusWindow = windowHandle(7);
    // Process 70 belongs to no window of the fixture, so the value can only be the one set here.
    // It must survive the refused command and be gone after the accepted one.
    host_->engine().state().lastProcess = 70;

    EXPECT_EQ(command(1, CMD_RELOAD_EXCEPTIONS, 0, nullptr), 0);
    EXPECT_TRUE(host_->exceptions().empty());
    EXPECT_EQ(host_->engine().state().lastProcess, 70u);

    EXPECT_EQ(command(kReloadExceptionsArgument, CMD_RELOAD_EXCEPTIONS, 0, nullptr), 0);
    // Of each Name, Path pair only the path is kept. The remembered window and process are cleared
    // as well; otherwise the window in focus would keep the answer found with the old list.
    EXPECT_EQ(host_->exceptions().paths, std::vector<std::u16string>{u"\\Windows\\notes.exe"});
    EXPECT_EQ(host_->engine().state().lastFocusWindow, nullptr);
    EXPECT_EQ(host_->engine().state().lastProcess, 0u);
    EXPECT_EQ(host_->record(), SettingsRecord{}) << "a reload reads the list only";
}

TEST_F(ServiceHostTest, CaptureWindowRegistrationsNestThroughTheReply) {
    const auto set = [&](std::uintptr_t w) {
        return command(static_cast<WPARAM>(w), CMD_SET_CAPTURE_WINDOW, 0, nullptr);
    };
    // The reply is the window registered before, or 0 for none. A dialog keeps it and sends it
    // back on closing: 5 receives 0, 9 receives 5, and sending 5 again receives 9.
    EXPECT_EQ(set(5), 0);
    EXPECT_EQ(set(9), 5);
    EXPECT_EQ(host_->engine().state().captureWindow, windowHandle(9));
    EXPECT_EQ(set(5), 9); // the inner dialog restores what it received
    EXPECT_EQ(set(0), 5);
    EXPECT_EQ(host_->engine().state().captureWindow, nullptr);
}

TEST_F(ServiceHostTest, OnlyTheConfigurationProgramMayTakeTheKeys) {
    const auto set = [&](std::uintptr_t w) {
        return command(static_cast<WPARAM>(w), CMD_SET_CAPTURE_WINDOW, 0, nullptr);
    };
    EXPECT_EQ(set(5), 0);
    for (std::uintptr_t refused : {7u, 8u}) { // another program's window, and no window at all
        // A refusal also answers 0, not the window in force, so the reply alone does not tell it
        // from a first registration. Only the engine state shows that window 5 has kept the keys.
        EXPECT_EQ(set(refused), 0) << refused;
        EXPECT_EQ(host_->engine().state().captureWindow, windowHandle(5)) << refused;
    }
    // Zero is accepted without an owner, as it gives the keys back.
    EXPECT_EQ(set(0), 5);
}

TEST_F(ServiceHostTest, OtherCodesAreAnswered0AndChangeNothing) {
    SettingsRecord record;
    applyDefaults(record);
    const auto bytes = encode(record);
    for (ULONG_PTR code : {0u, 37u, 42u, 100u, 0x10027u}) {
        // The payload is a complete settings record that differs from the host's, so a code taken
        // for CMD_SET_SETTINGS would change record().
        EXPECT_EQ(command(2, code, 48, bytes.data()), 0) << code;
    }
    EXPECT_EQ(host_->record(), SettingsRecord{});
    EXPECT_EQ(host_->engine().state().captureWindow, nullptr);
    EXPECT_EQ(host_->onCopyData(2, nullptr), 0);
}

TEST(ServiceResourcesTest, MenuResource102HoldsTheFullAndTheShortPopup) {
    const auto& menus = serviceResources().menus;
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].id, kActionMenuResource);
    ASSERT_EQ(menus[0].items.size(), 2u);
    struct Item {
        UINT id;
        std::u16string_view text;
    };
    const std::vector<Item> full{{IDM_COPY, u"Copy"},
                                 {IDM_PASTE, u"Paste"},
                                 {IDM_CUT, u"Cut"},
                                 {IDM_DELETE, u"Delete"},
                                 {IDM_SELECT_ALL, u"Select All"},
                                 {0, u""},
                                 {IDM_UNDO, u"Undo"},
                                 {0, u""},
                                 {IDM_FAST_MOVING_MODE, u"Fast Moving Mode"},
                                 {IDM_LETTER_MODE, u"Letter Mode"},
                                 {IDM_WORD_MODE, u"Word Mode"}};
    // The short popup is the first seven entries, Copy to Undo with the separator between them. It
    // leaves out the second separator and the three mode commands.
    const std::vector<Item> shortItems(full.begin(), full.begin() + 7);
    const std::vector<Item>* expected[] = {&full, &shortItems};
    for (int popup = 0; popup < 2; ++popup) {
        const ce::MenuTemplate* menu = menus[0].items[popup].popup;
        ASSERT_NE(menu, nullptr);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(menu->items.size(), expected[popup]->size()) << "popup " << popup;
        for (std::size_t i = 0; i < menu->items.size(); ++i) {
            const auto& want = (*expected[popup])[i];
            const auto& got = menu->items[i];
            EXPECT_EQ(got.id, want.id) << "popup " << popup << " item " << i;
            EXPECT_EQ(got.text, want.text) << "popup " << popup << " item " << i;
            // A row with id 0 stands for a separator, so the flag must be set on exactly those
            // items.
            EXPECT_EQ((got.flags & MF_SEPARATOR) != 0, want.id == 0) << "popup " << popup << " item " << i;
        }
    }
}

} // namespace
} // namespace tapvane::service::testing
