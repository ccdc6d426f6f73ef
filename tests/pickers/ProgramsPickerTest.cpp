// The programs picker through ordinals 5 and 6 of the installed library: the Start Menu's shortcuts
// resolved and merged, the running programs, "Browse..." through the nested open-file dialog, and the two
// modes of Select.
#include "pickers/PickerLibrary.h"
#include "pickers/PickerResources.h"
#include "tests/pickers/PickerDevice.h"

#include <ce/dialogs.h>
#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/registry.h>
#include <ce/threads.h>
#include <ce/windows.h>

#include <array>

namespace vela::test {
namespace {

using Names = std::vector<std::string>;

class ProgramsPickerTest : public PickerLibraryTest {
protected:
    void SetUp() override {
        PickerLibraryTest::SetUp();
        const std::u16string programs = u"\\Windows\\Start Menu\\Programs\\";
        makeShortcut(programs + u"Accessories\\Notes Too.lnk", u"\"\\Windows\\notes.exe\"");
        makeShortcut(programs + u"Notes.lnk", u"\\WINDOWS\\NOTES.EXE");
        makeShortcut(programs + u"Office\\Mail.lnk", u"\"\\Windows\\tmail.exe\" -inbox");
        makeShortcut(programs + u"Office\\Letter.lnk", u"\"\\My Documents\\letter.txt\"");
        makeShortcut(u"\\Windows\\Start Menu\\Games\\Solitaire.lnk", u":SOLITAIRE");
        make(u"\\Windows\\Start Menu\\calc.exe");
        make(u"\\Windows\\Start Menu\\readme.txt");
        HKEY key = nullptr;
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:SOLITAIRE", 0, nullptr, 0, 0, nullptr,
                        &key, &disposition);
        const std::u16string program = u"solitare.exe";
        RegSetValueExW(key, u"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                       static_cast<DWORD>((program.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
        make(u"\\Apps\\game.exe");
        // The test's own program shows a window, as a program that opens the picker does; its thread
        // answers the messages the picker sends it.
        HANDLE caller = CreateThread(
            nullptr, 0,
            [](LPVOID) -> DWORD {
                CreateWindowExW(0, u"STATIC", u"Caller", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                                nullptr);
                MSG msg;
                while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
                return 0;
            },
            nullptr, 0, nullptr);
        CloseHandle(caller);
        device->runUntilIdle();
    }

    void openToBuffer(std::int32_t multiSelect, std::uint32_t capacity) {
        buffer.fill(u'x');
        answer = -7;
        auto pick = proc<PickProgramsToBufferProc>(ORDINAL_PICK_PROGRAMS_TO_BUFFER);
        ASSERT_NE(pick, nullptr);
        start([=, this] {
            answer = pick(multiSelect, buffer.data(), capacity);
            lastError = GetLastError();
        });
        ASSERT_FALSE(finished());
    }
    void open(std::int32_t multiSelect) {
        auto pick = proc<PickProgramsProc>(ORDINAL_PICK_PROGRAMS);
        result.removeAll();
        answer = -7;
        start([=, this] { answer = pick(multiSelect, &result); });
        ASSERT_FALSE(finished());
    }
    // The tree: each group and under it each program as "name", "[x] name" when it is checked.
    std::vector<Names> groups() const {
        const nlohmann::json tree = control("SysTreeView32");
        std::vector<Names> out;
        for (const auto& group : tree["state"]["items"]) {
            Names names{group["text"]};
            for (const auto& program : group["children"])
                names.push_back((program.value("checked", false) ? "[x] " : "") + program["text"].get<std::string>());
            out.push_back(names);
        }
        return out;
    }
    std::vector<std::u16string> entries(const StringArray& texts) const {
        std::vector<std::u16string> out;
        for (std::int32_t i = 0; i < texts.count; ++i) out.emplace_back(texts.view(i));
        return out;
    }

    std::array<char16_t, 128> buffer{};
    StringArray result;
    int answer = 0;
    DWORD lastError = 0;
};

TEST_F(ProgramsPickerTest, WithoutAResultArrayNoDialogOpensAndTheAnswerIsMinusOne) {
    auto pick = proc<PickProgramsProc>(ORDINAL_PICK_PROGRAMS);
    start([&] { answer = pick(1, nullptr); });
    ASSERT_TRUE(finished()) << "no dialog waits for the keys";
    EXPECT_EQ(answer, -1);
}

TEST_F(ProgramsPickerTest, ListsTheStartMenusProgramsOnceAndTheRunningOnes) {
    open(0);
    EXPECT_EQ(frontDialog()["title"], "Programs");
    // Sorted within each group; Notes named after the shortcut found first; documents and files that are
    // no programs left out; the picker's own process runs with a visible window.
    EXPECT_EQ(groups(), (std::vector<Names>{
                            {"Installed Programs", "calc.exe", "Mail", "Notes Too", "Solitaire"},
                            {"Running Programs", "test.exe"},
                            {"Other Programs"},
                        }));
    press(VK_F2);
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 0) << "Cancel";
    EXPECT_EQ(result.count, 0);
}

TEST_F(ProgramsPickerTest, SingleModeSelectsOneProgramButNoGroup) {
    openToBuffer(0, 128);
    press(VK_DOWN); // "Installed Programs"
    press(VK_F1);
    EXPECT_FALSE(finished()) << "a group chooses nothing";
    pressAll({VK_DOWN, VK_DOWN}); // calc.exe, Mail
    press(VK_RETURN);             // Action chooses in the single mode
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 1);
    const std::u16string_view entry(buffer.data(), 4 + 1 + 18 + 1);
    EXPECT_EQ(entry, std::u16string_view(u"Mail\0\\Windows\\tmail.exe\0", 24));
    EXPECT_EQ(buffer[24], u'x') << "no extra NUL after the last entry";
}

TEST_F(ProgramsPickerTest, CheckBoxModeReturnsEveryCheckedProgramGroupByGroup) {
    open(1);
    EXPECT_EQ(control("SysTreeView32")["state"]["checkboxes"], true);
    press(VK_F1);
    EXPECT_FALSE(finished()) << "nothing checked: the dialog stays";
    // Solitaire (the last installed) and test.exe (the running one), checked with Space.
    pressAll({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_SPACE, VK_DOWN, VK_DOWN, VK_SPACE});
    press(VK_RETURN);
    EXPECT_FALSE(finished()) << "Action does not choose in the check-box mode";
    // Down past the tree's last item reaches Refresh, then Browse..., which opens the open-file dialog
    // inside the picker's own loop.
    pressAll({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_EQ(frontDialog()["title"], "Open File");
    SendMessageW(GetDlgItem(reinterpret_cast<HWND>(frontDialog()["handle"].get<std::uintptr_t>()), IDC_HISTORY),
                 WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"\\Apps"));
    SendMessageW(reinterpret_cast<HWND>(frontDialog()["handle"].get<std::uintptr_t>()), WM_COMMAND, IDC_GO, 0);
    device->runUntilIdle();
    // Up from the list to Go, Down back: the list's first row, then game.exe.
    pressAll({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_EQ(frontDialog()["title"], "Programs");
    EXPECT_EQ(groups()[2], (Names{"Other Programs", "game.exe"}));
    // Check game.exe: from Browse... back up into the tree, where "Other Programs" is still selected.
    pressAll({VK_UP, VK_UP, VK_DOWN, VK_SPACE});
    EXPECT_EQ(groups(), (std::vector<Names>{
                            {"Installed Programs", "calc.exe", "Mail", "Notes Too", "[x] Solitaire"},
                            {"Running Programs", "[x] test.exe"},
                            {"Other Programs", "[x] game.exe"},
                        }));
    press(VK_F1);
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(entries(result), (std::vector<std::u16string>{
                                   std::u16string(u"Solitaire\0\\Windows\\solitare.exe", 31),
                                   std::u16string(u"test.exe\0\\Windows\\test.exe", 26),
                                   std::u16string(u"game.exe\0\\Apps\\game.exe", 23),
                               }));
}

TEST_F(ProgramsPickerTest, GroupsNeverCollapseAndACloseRequestReturnsTwo) {
    open(1);
    press(VK_DOWN);
    press(VK_LEFT);
    EXPECT_EQ(groups()[0].size(), 5u);
    const nlohmann::json tree = control("SysTreeView32");
    EXPECT_EQ(tree["state"]["items"][0]["expanded"], true);
    SendMessageW(reinterpret_cast<HWND>(frontDialog()["handle"].get<std::uintptr_t>()), WM_CLOSE, 0, 0);
    device->runUntilIdle();
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(result.count, 0);
}

TEST_F(ProgramsPickerTest, AShortBufferGetsANulAtItsStartAndNothingElse) {
    // "Mail", NUL, "\Windows\tmail.exe", NUL: 24 characters.
    for (std::uint32_t capacity : {24u, 23u}) {
        openToBuffer(0, capacity);
        pressAll({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
        ASSERT_TRUE(finished());
        if (capacity == 24) {
            EXPECT_EQ(answer, 1);
            EXPECT_EQ(buffer[4], u'\0');
            EXPECT_EQ(buffer[23], u'\0');
        } else {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(lastError, ERROR_INSUFFICIENT_BUFFER);
            EXPECT_EQ(buffer[0], u'\0');
            EXPECT_EQ(buffer[1], u'x');
        }
    }
}

} // namespace
} // namespace vela::test
