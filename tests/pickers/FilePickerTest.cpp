// The open-file dialog through ordinals 3 and 4 of the installed library: the rows of a folder, the
// filter, the history, sorting, the folder tree, and the request and buffer rules.
#include "pickers/PickerLibrary.h"
#include "pickers/PickerResources.h"
#include "tests/pickers/PickerDevice.h"

#include <ce/commctrl.h>
#include <ce/dialogs.h>
#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/pointer32.h>
#include <ce/windows.h>

#include <array>
#include <functional>

namespace vela::test {
namespace {

class FilePickerTest : public PickerLibraryTest {
protected:
    // Under \Docs this leaves the folders Sub and Tools and the files a.exe and b.txt. The sizes
    // 10 and 1500 order the files the other way round from their names, which lets the sort test
    // tell the two columns apart.
    void SetUp() override {
        PickerLibraryTest::SetUp();
        make(u"\\Docs\\Sub\\inner.txt");
        make(u"\\Docs\\b.txt", 10);
        make(u"\\Docs\\a.exe", 1500);
        make(u"\\Docs\\Tools\\");
    }

    // Opens the dialog through ordinal 3 with the request's texts held as 32-bit pointer tokens.
    void openToBuffer(const char16_t* filter, const char16_t* initialFolder, std::uint32_t capacity) {
        buffer.fill(u'x');
        filterToken = std::make_unique<ce::Ptr32>(filter);
        folderToken = std::make_unique<ce::Ptr32>(initialFolder);
        bufferToken = std::make_unique<ce::Ptr32>(buffer.data());
        request = FilePickRequest{kFilePickRequestSize, 0, 0, bufferToken->value(), capacity, filterToken->value(),
                                  folderToken->value()};
        answer = -7;
        auto pick = proc<PickFilesToBufferProc>(ORDINAL_PICK_FILES_TO_BUFFER);
        ASSERT_NE(pick, nullptr);
        start([this, pick] {
            answer = pick(&request);
            lastError = GetLastError();
        });
        ASSERT_FALSE(finished());
    }
    HWND dialog() const { return reinterpret_cast<HWND>(frontDialog()["handle"].get<std::uintptr_t>()); }
    HWND item(int id) const { return GetDlgItem(dialog(), id); }
    // The rows the list drew: name and the other columns.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        const nlohmann::json list = control("SysListView32");
        for (const auto& row : list["state"]["rows"]) names.push_back(row["text"]);
        return names;
    }
    // The id of the dialog's control that has the focus; -1 when none has.
    int focusedId() const {
        const nlohmann::json front = frontDialog();
        for (const auto& child : front["children"])
            if (child["focus"] == true) return child["id"].get<int>();
        return -1;
    }
    std::vector<std::string> history() const {
        std::vector<std::string> items;
        const nlohmann::json combo = control("COMBOBOX");
        for (const auto& text : combo["state"]["items"]) items.push_back(text);
        return items;
    }
    void go(const std::u16string& folder) {
        SetWindowTextW(item(IDC_HISTORY), folder.c_str());
        SendMessageW(dialog(), WM_COMMAND, IDC_GO, 0);
        device->runUntilIdle();
    }
    void clickColumn(int column) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = item(IDC_FILE_LIST);
        click.hdr.idFrom = IDC_FILE_LIST;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        SendMessageW(dialog(), WM_NOTIFY, IDC_FILE_LIST, reinterpret_cast<LPARAM>(&click));
        device->runUntilIdle();
    }

    std::array<char16_t, 64> buffer{};
    std::unique_ptr<ce::Ptr32> filterToken, folderToken, bufferToken;
    FilePickRequest request{};
    int answer = 0;
    DWORD lastError = 0;
};

using Names = std::vector<std::string>;

TEST_F(FilePickerTest, ListsParentFoldersThenMatchingFilesAndActionChoosesOne) {
    // The blanks around the folder and the forward slash are tidied away: the combo and the
    // history both show "\Docs\". The filter drops b.txt but leaves the folders in the list.
    openToBuffer(u"*.exe", u"  /Docs ", 64);
    EXPECT_EQ(frontDialog()["title"], "Open File");
    EXPECT_EQ(rowNames(), (Names{"..", "Sub", "Tools", "a.exe"}));
    const auto rows = control("SysListView32")["state"]["rows"];
    // The size is counted in thousands: 1500 / 1000 gives 1.50, where 1024 would give 1.46.
    EXPECT_EQ(rows[3]["subItems"][0], "1.50K");
    EXPECT_EQ(rows[1]["subItems"][0], "") << "a folder shows no size";
    EXPECT_EQ(history(), (Names{"\\Docs\\"}));
    EXPECT_EQ(control("COMBOBOX")["state"]["text"], "\\Docs\\");

    // From "Folder:" past the combo and Go to the list, down its rows to a.exe, and Action chooses it.
    pressAll({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN});
    // The number of Down presses depends on the four rows checked above; another row before a.exe
    // would make Action choose something else.
    press(VK_RETURN);
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(lastError, 0u);
    EXPECT_EQ(std::u16string(buffer.data()), u"\\Docs\\a.exe");
}

TEST_F(FilePickerTest, WalksIntoFoldersAndUpAgain) {
    // With neither a filter nor an initial folder the dialog opens at the root.
    openToBuffer(nullptr, nullptr, 64);
    EXPECT_EQ(rowNames(), (Names{"Docs", "Program Files"})) << "the root has no \"..\"";
    EXPECT_FALSE(control("SysListView32")["state"]["smallImages"].is_null())
        << "the system's icons, though the shell knows no empty path";
    go(u"\\Docs\\Sub");
    EXPECT_EQ(rowNames(), (Names{"..", "inner.txt"}));
    // ".." two levels down shows the parent, one level down the root.
    SendMessageW(item(IDC_FILE_LIST), LVM_SETITEMSTATE, 0, 0);
    // One notification serves for both steps up, because row 0 is ".." in \Docs\Sub as well as in
    // \Docs.
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = item(IDC_FILE_LIST);
    activate.hdr.idFrom = IDC_FILE_LIST;
    activate.hdr.code = LVN_ITEMACTIVATE;
    activate.iItem = 0;
    SendMessageW(dialog(), WM_NOTIFY, IDC_FILE_LIST, reinterpret_cast<LPARAM>(&activate));
    device->runUntilIdle();
    EXPECT_EQ(control("COMBOBOX")["state"]["text"], "\\Docs\\");
    SendMessageW(dialog(), WM_NOTIFY, IDC_FILE_LIST, reinterpret_cast<LPARAM>(&activate));
    device->runUntilIdle();
    EXPECT_EQ(control("COMBOBOX")["state"]["text"], "\\");
    EXPECT_EQ(history(), (Names{"\\", "\\Docs\\", "\\Docs\\Sub\\"}));
    // A folder that does not exist is still shown, with only "..".
    go(u"\\Nowhere");
    EXPECT_EQ(rowNames(), (Names{".."}));
    press(VK_F2);
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 0) << "Cancel";
}

TEST_F(FilePickerTest, TheHistoryKeepsTenFoldersNewestFirstWithoutRepeats) {
    openToBuffer(nullptr, u"\\", 64);
    // With the root that makes twelve folders for ten places, so the root and F0, the two oldest,
    // drop out and F10 to F1 remain. None of these folders exists, yet each one enters the
    // history.
    for (int i = 0; i < 11; ++i) {
        const std::string number = std::to_string(i);
        go(u"\\F" + std::u16string(number.begin(), number.end()));
    }
    Names expected;
    for (int i = 10; i >= 1; --i) expected.push_back("\\F" + std::to_string(i) + "\\");
    EXPECT_EQ(history(), expected);
    go(u"\\f5\\");
    const Names moved = history();
    ASSERT_EQ(moved.size(), 10u);
    EXPECT_EQ(moved[0], "\\f5\\") << "moved to the top, spelled as asked";
    EXPECT_EQ(std::count(moved.begin(), moved.end(), "\\F5\\"), 0);
    press(VK_ESCAPE);
    EXPECT_TRUE(finished());
}

TEST_F(FilePickerTest, ColumnsSortWithParentAndFoldersFirstAndAFolderChangeResetsTheSort) {
    make(u"\\Docs\\c.lay", 5000);
    openToBuffer(nullptr, u"\\Docs", 64);
    EXPECT_EQ(rowNames(), (Names{"..", "Sub", "Tools", "a.exe", "b.txt", "c.lay"}))
        << "folders, then files, each in enumeration order";
    // The first click on a column sorts it ascending: 10, 1500, 5000 bytes.
    clickColumn(1);
    Names rows = rowNames();
    // The first three rows are ".." and the two folders, so the files start at index 3.
    EXPECT_EQ(Names(rows.begin() + 3, rows.end()), (Names{"b.txt", "a.exe", "c.lay"}));
    // A second click on the same column turns the order round for the files, while ".." keeps its
    // place at the top.
    clickColumn(1);
    rows = rowNames();
    EXPECT_EQ(rows[0], "..");
    EXPECT_EQ(Names(rows.begin() + 3, rows.end()), (Names{"c.lay", "a.exe", "b.txt"}));
    // A click on another column starts ascending again, although the last sort was descending.
    clickColumn(0);
    EXPECT_EQ(rowNames(), (Names{"..", "Sub", "Tools", "a.exe", "b.txt", "c.lay"}));
    // Go to the folder shown reads nothing again, but the next click sorts ascending again.
    clickColumn(0);
    // Descending order turns round the folders among themselves and the files among themselves,
    // but the groups keep their places.
    EXPECT_EQ(rowNames(), (Names{"..", "Tools", "Sub", "c.lay", "b.txt", "a.exe"}));
    go(u"\\Docs\\");
    EXPECT_EQ(rowNames(), (Names{"..", "Tools", "Sub", "c.lay", "b.txt", "a.exe"}));
    clickColumn(0);
    EXPECT_EQ(rowNames(), (Names{"..", "Sub", "Tools", "a.exe", "b.txt", "c.lay"}));
    press(VK_F2);
}

TEST_F(FilePickerTest, TheFolderButtonDropsTheTreeAndAFolderChosenInItIsListed) {
    openToBuffer(nullptr, u"\\Docs\\Sub", 64);
    EXPECT_EQ(control("SysTreeView32")["visible"], false);
    press(VK_RETURN); // "Folder:" has the focus
    const auto tree = control("SysTreeView32");
    EXPECT_EQ(tree["visible"], true);
    EXPECT_EQ(tree["focus"], true);
    press(VK_UP); // from Sub to Docs
    press(VK_RETURN);
    EXPECT_EQ(control("SysTreeView32")["visible"], false);
    // A folder chosen in the tree goes into the combo in the same form as one that was typed, with
    // its closing backslash.
    EXPECT_EQ(control("COMBOBOX")["state"]["text"], "\\Docs\\");
    // Back with the tree dropped folds it up; from the list it cancels.
    SendMessageW(dialog(), WM_COMMAND, IDC_FOLDER_BUTTON, 0);
    device->runUntilIdle();
    press(VK_ESCAPE);
    EXPECT_EQ(control("SysTreeView32")["visible"], false);
    EXPECT_FALSE(finished());
    // A close request has an answer of its own, 2, so a caller can tell it from Cancel, which
    // gives 0, and from a choice, which gives 1.
    SendMessageW(dialog(), WM_CLOSE, 0, 0);
    device->runUntilIdle();
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 2) << "a close request";
    EXPECT_EQ(buffer[0], u'x') << "nothing copied";
}

TEST_F(FilePickerTest, BackOnTheDroppedTreeGivesTheFocusBackToWhereItWas) {
    openToBuffer(nullptr, u"\\Docs", 64);
    // Dropped from "Folder:" by its key, and from the list by a command.
    const struct {
        const char* from;
        std::function<void()> drop;
        int focusAfter;
    } cases[] = {
        {"Folder:", [&] { press(VK_RETURN); }, IDC_FOLDER_BUTTON},
        {"the list",
         [&] {
             SetFocus(item(IDC_FILE_LIST));
             SendMessageW(dialog(), WM_COMMAND, IDC_FOLDER_BUTTON, 0);
             device->runUntilIdle();
         },
         IDC_FILE_LIST},
    };
    for (const auto& c : cases) {
        c.drop();
        ASSERT_EQ(control("SysTreeView32")["visible"], true) << c.from;
        EXPECT_EQ(focusedId(), IDC_FOLDER_TREE) << c.from;
        press(VK_ESCAPE);
        EXPECT_EQ(control("SysTreeView32")["visible"], false) << c.from;
        EXPECT_EQ(focusedId(), c.focusAfter) << c.from;
        EXPECT_FALSE(finished()) << c.from;
    }
    // The keys go on from there: Back from the list cancels.
    press(VK_ESCAPE);
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 0);
}

TEST_F(FilePickerTest, RequestsOfAnotherSizeOpenNoDialog) {
    auto pickFiles = proc<PickFilesProc>(ORDINAL_PICK_FILES);
    auto pickToBuffer = proc<PickFilesToBufferProc>(ORDINAL_PICK_FILES_TO_BUFFER);
    // A shorter and a longer size are both refused, so the check asks for an exact match and not
    // for a minimum.
    for (std::uint32_t size : {0u, 27u, 29u}) {
        FilePickRequest bad{size, 0, 0, 0, 0, 0, 0};
        StringArray result;
        SetLastError(0);
        EXPECT_EQ(pickFiles(&bad, &result), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        // The error is cleared between the calls so that the second check cannot pass on what the
        // first call left behind.
        SetLastError(0);
        EXPECT_EQ(pickToBuffer(&bad), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(result.count, 0);
    }
    // A text field that names no live address is refused the same way.
    FilePickRequest stale{kFilePickRequestSize, 0, 0, 0, 0, 0x12345678u, 0};
    StringArray result;
    EXPECT_EQ(pickFiles(&stale, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // No refused request, through either ordinal, has left a dialog on the screen.
    EXPECT_TRUE(frontDialog().is_null());
}

TEST_F(FilePickerTest, ABufferThatNamesNoLiveAddressIsRefusedBeforeTheDialogOpens) {
    request = FilePickRequest{kFilePickRequestSize, 0, 0, 0x12345678u, 64, 0, 0};
    auto pick = proc<PickFilesToBufferProc>(ORDINAL_PICK_FILES_TO_BUFFER);
    start([this, pick] {
        SetLastError(0);
        answer = pick(&request);
        lastError = GetLastError();
    });
    EXPECT_TRUE(frontDialog().is_null()) << "a dialog opened";
    if (!finished()) press(VK_ESCAPE);
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(lastError, ERROR_INVALID_PARAMETER);
}

TEST_F(FilePickerTest, TheBufferHoldsThePathAndItsNulOrNothing) {
    // "\Docs\a.exe" is 11 characters: 12 fit it and its NUL, 11 do not.
    struct Case {
        // start is the text the buffer must begin with afterwards.
        std::uint32_t capacity;
        int answer;
        DWORD error;
        std::u16string_view start;
    } cases[] = {
        {12, 1, 0, u"\\Docs\\a.exe"},
        {11, 0, ERROR_INSUFFICIENT_BUFFER, u""},
        {0, 0, ERROR_INSUFFICIENT_BUFFER, u"x"}, // no room even for the NUL: the buffer is left alone
    };
    for (const auto& c : cases) {
        // Each pass opens a new dialog and fills the buffer with x again, so the passes differ
        // only in the capacity.
        openToBuffer(u"*.exe", u"\\Docs", c.capacity);
        pressAll({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
        ASSERT_TRUE(finished());
        EXPECT_EQ(answer, c.answer) << c.capacity;
        EXPECT_EQ(lastError, c.error) << c.capacity;
        // The view is at least one character long and is then cut back to the expected length. For
        // an empty start that compares nothing, which is why the NUL is checked separately below.
        EXPECT_EQ(std::u16string_view(buffer.data(), std::max<std::size_t>(c.start.size(), 1)).substr(0, c.start.size()),
                  c.start);
        if (c.start.empty()) {
            EXPECT_EQ(buffer[0], u'\0');
        }
    }
}

} // namespace
} // namespace vela::test
