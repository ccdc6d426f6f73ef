/*
 * Drives a report-style list view through window messages and simulated keys, then checks it from
 * outside: the notifications its parent recorded, the answers to LVM_ messages and the state the
 * control describes as JSON. The tests share one list shape, two columns of 50 and 40 pixels under
 * id 1026, so the expected notification lines can be written out literally. A test clears the
 * recorder just before the step it measures, because building the list and filling it may notify
 * the parent too. Pixel expectations rest on a header and rows 17 pixels high.
 */
#include "tests/platform/ui/controls/ControlFixture.h"

#include <ce/keyboard.h>
#include <ce/files.h>
#include <ce/shellicons.h>

#include "ui/controls/ControlSupport.h"

#include <algorithm>

namespace ce::ui::test {
namespace {

// Builds the list and reads its cells for the tests; the parent window, the recorder and the key
// presses come from ControlTest.
class ListViewTest : public ControlTest {
protected:
    HWND list(DWORD style, int cy = 160) {
        HWND l = create(WC_LISTVIEW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | style, 1026, 0, 19,
                        240, cy);
        // Index 9 lies past the existing columns, so each insert appends and the order stays Key,
        // then Fake. The two widths add up to 90, which the scrolling test counts on.
        for (auto [title, width] : {std::pair{u"Key", 50}, {u"Fake", 40}}) {
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            col.pszText = const_cast<LPWSTR>(title);
            col.cx = width;
            SendMessageW(l, LVM_INSERTCOLUMN, 9, reinterpret_cast<LPARAM>(&col));
        }
        return l;
    }
    // Inserts the row with its first column's text, then sets the second column by a separate
    // message, since an insert takes only the item itself and no subitem.
    static void addRow(HWND l, int at, const char16_t* name, const char16_t* path) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = at;
        item.pszText = const_cast<LPWSTR>(name);
        item.iImage = -1;
        // The insert answers with the index the row really got; the subitem's text goes to that
        // index rather than to the one asked for.
        int row = static_cast<int>(SendMessageW(l, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        item.iSubItem = 1;
        item.pszText = const_cast<LPWSTR>(path);
        SendMessageW(l, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // The answer to LVM_GETITEMTEXT is the number of characters copied, which gives the string its
    // length. The buffer holds 64 with the terminator, so a longer text would come back cut at 63.
    static std::u16string cell(HWND l, int row, int column) {
        WCHAR buffer[64];
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = 64;
        auto n = SendMessageW(l, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return std::u16string(buffer, static_cast<std::size_t>(n));
    }
};

TEST_F(ListViewTest, AnOwnerDataListAsksOnlyForTheRowsItShows) {
    // Stands in for the owner's data: the text is "r" and the row's last digit, so row 13 gives
    // "r3", the same in both columns. Other notifications get no answer here and so the parent's
    // default of 0.
    answer = [](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code != LVN_GETDISPINFOW) return std::nullopt;
        auto* d = reinterpret_cast<NMLVDISPINFOW*>(h);
        std::u16string text = u"r" + std::u16string(1, static_cast<char16_t>(u'0' + d->item.iItem % 10));
        if (d->item.mask & LVIF_TEXT) copyText(text, d->item.pszText, static_cast<std::size_t>(d->item.cchTextMax));
        return 1;
    };
    // 160 pixels: a header of 17 and rows of 17 show 9 rows, the last one in part.
    HWND l = list(LVS_OWNERDATA);
    SendMessageW(l, LVM_SETITEMCOUNT, 1000, 0);
    // Drops what creating the list and setting the count sent, so that only the requests made
    // while painting are counted.
    recorder.clear();
    pump();
    std::vector<std::string> asked;
    for (const auto& line : recorder.lines())
        if (line.find("LVN_GETDISPINFOW") != std::string::npos) asked.push_back(line);
    ASSERT_EQ(asked.size(), 18u) << "9 rows of 2 columns";
    EXPECT_EQ(asked.front(), "WM_NOTIFY 1026 LVN_GETDISPINFOW row 0 column 0");
    EXPECT_EQ(asked.back(), "WM_NOTIFY 1026 LVN_GETDISPINFOW row 8 column 1");
    nlohmann::json rows = stateOf(l)["state"]["rows"];
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[3]["text"], "r3");
    // Row 3 starts at 17 + 51 = 68 and ends at 85.
    EXPECT_EQ(rows[3]["rect"][1], 17 + 3 * 17) << "below the header";
    EXPECT_EQ(rows[3]["rect"][3], 17 + 4 * 17);
    EXPECT_EQ(rows[3]["subItems"], (nlohmann::json{"r3"}));
    EXPECT_EQ(stateOf(l)["state"]["count"], 1000);

    // Moving the focus below the page scrolls by one row and asks for the new page only.
    SetFocus(l);
    // The first Down only gives row 0 the focus, so eight presses end on row 7. Its bottom edge is
    // 17 + 8 * 17 = 153, inside the 160 pixels, while row 8 would end at 170.
    for (int i = 0; i < 8; ++i) press(VK_DOWN);
    EXPECT_EQ(SendMessageW(l, LVM_GETTOPINDEX, 0, 0), 0) << "row 7 is the last one wholly shown";
    recorder.clear();
    press(VK_DOWN);
    EXPECT_EQ(SendMessageW(l, LVM_GETTOPINDEX, 0, 0), 1);
    auto first = std::find_if(recorder.lines().begin(), recorder.lines().end(),
                              [](const std::string& s) { return s.find("LVN_GETDISPINFOW") != std::string::npos; });
    ASSERT_NE(first, recorder.lines().end());
    EXPECT_EQ(*first, "WM_NOTIFY 1026 LVN_GETDISPINFOW row 1 column 0");
}

// State bits 0x1 and 0x2 are focused and selected. The first Down sets both on row 0; the second
// takes them from row 0 before giving them to row 1. Return reports NM_RETURN ahead of the
// activation.
const std::vector<std::string> kDownThenAction = {
    "WM_NOTIFY 1026 LVN_KEYDOWN",
    "WM_NOTIFY 1026 LVN_ITEMCHANGED row 0 state 0x0->0x3",
    "WM_NOTIFY 1026 LVN_KEYDOWN",
    "WM_NOTIFY 1026 LVN_ITEMCHANGED row 0 state 0x3->0x0",
    "WM_NOTIFY 1026 LVN_ITEMCHANGED row 1 state 0x0->0x3",
    "WM_NOTIFY 1026 LVN_KEYDOWN",
    "WM_NOTIFY 1026 NM_RETURN",
    "WM_NOTIFY 1026 LVN_ITEMACTIVATE row 1",
};

TEST_F(ListViewTest, KeysMoveFocusAndSelectionAndActionActivatesTheFocusedRow) {
    HWND l = list(LVS_SINGLESEL);
    addRow(l, 0, u"Notes", u"\\Windows\\notes.exe");
    addRow(l, 1, u"Help", u"\\Windows\\peghelp.exe");
    SetFocus(l);
    recorder.clear();
    press(VK_DOWN);
    press(VK_DOWN);
    press(VK_RETURN);
    EXPECT_SEQUENCE(recorder, kDownThenAction);
    // A start of -1 searches from the first row on. The last check starts after row 1 and finds
    // nothing more selected.
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, 1, LVNI_SELECTED), -1);
}

// A report wider than the list (an open-file dialog's four columns) scrolls sideways with Left and Right,
// as far as its last column's end and back; one that fits does not move.
TEST_F(ListViewTest, LeftAndRightScrollAReportWiderThanTheList) {
    HWND l = list(LVS_SINGLESEL);
    addRow(l, 0, u"Notes", u"\\Windows\\notes.exe");
    SetFocus(l);
    press(VK_DOWN);
    press(VK_RIGHT);
    EXPECT_EQ(stateOf(l)["state"]["scrollX"], 0) << "two columns of 90 pixels fit";
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<LPWSTR>(u"Last Modified");
    col.cx = 200;
    SendMessageW(l, LVM_INSERTCOLUMN, 9, reinterpret_cast<LPARAM>(&col));
    // The columns add up to 290, and the client area is at most 240 wide, so the limit is at least
    // 50. Steps of 24 give 24 and 48, and the third, which would reach 72, stops at the limit.
    const int limit = 50 + 40 + 200 - static_cast<int>(clientSize(l).cx);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        press(VK_RIGHT);
        seen.push_back(stateOf(l)["state"]["scrollX"].get<int>());
    }
    EXPECT_EQ(seen, (std::vector<int>{24, 48, limit, limit}));
    press(VK_LEFT);
    EXPECT_EQ(stateOf(l)["state"]["scrollX"], limit - 24);
    // More presses than the way back needs, which shows that the offset stops at 0.
    for (int i = 0; i < 3; ++i) press(VK_LEFT);
    EXPECT_EQ(stateOf(l)["state"]["scrollX"], 0);
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0) << "the focus stays";
}

TEST_F(ListViewTest, RowsInsertedAtTheTopAndTheirSubItems) {
    HWND l = list(0);
    addRow(l, 0, u"Notes", u"\\Windows\\notes.exe");
    // Inserted at 0 again, so Notes moves down to row 1.
    addRow(l, 0, u"Help", u"\\Windows\\peghelp.exe");
    EXPECT_EQ(cell(l, 0, 0), u"Help");
    EXPECT_EQ(cell(l, 1, 1), u"\\Windows\\notes.exe");
    EXPECT_EQ(SendMessageW(l, LVM_DELETEITEM, 0, 0), TRUE);
    EXPECT_EQ(cell(l, 0, 0), u"Notes");
    EXPECT_EQ(SendMessageW(l, LVM_DELETEITEM, 5, 0), FALSE);
    recorder.clear();
    // With no `answer` set the parent returns 0 to LVN_DELETEALLITEMS, which lets the notification
    // for the one remaining row follow.
    SendMessageW(l, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_SEQUENCE(recorder, std::vector<std::string>{"WM_NOTIFY 1026 LVN_DELETEALLITEMS",
                                                       "WM_NOTIFY 1026 LVN_DELETEITEM row 0"});
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, CheckBoxesAreStateImagesThatSpaceTicks) {
    HWND l = list(0);
    // A mask of 0 applies the whole style value; the result is the previous style, still 0. It is
    // set before the rows are added, and they then start with state image 1, the empty box.
    EXPECT_EQ(SendMessageW(l, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT), 0);
    addRow(l, 0, u"Notes", u"\\Windows\\notes.exe");
    addRow(l, 1, u"Help", u"\\Windows\\peghelp.exe");
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(1)));
    SetFocus(l);
    // Space acts on the focused row, so Down must first put the focus on row 0. Its image goes
    // from 1 to 2, and row 1 keeps 1.
    press(VK_DOWN);
    press(VK_SPACE);
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(1)));
    nlohmann::json rows = stateOf(l)["state"]["rows"];
    EXPECT_EQ(rows[0]["checked"], true);
    EXPECT_EQ(rows[1]["checked"], false);
    EXPECT_EQ(stateOf(l)["state"]["fullRowSelect"], true);
}

// Ownership turns on LVS_SHAREIMAGELISTS: with it the list leaves its image list alone when
// destroyed, without it the image list goes too.
TEST_F(ListViewTest, ASharedImageListOutlivesTheListAndAnOwnedOneDoesNot) {
    SHFILEINFOW info{};
    // With SHGFI_SYSICONINDEX the return value is the system's image list itself, which other
    // windows use as well and which must therefore survive this test.
    auto system = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(u"\\", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                                                             SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    HIMAGELIST own = ImageList_Create(16, 16, ILC_COLOR, 4, 4);
    HWND shared = list(LVS_SHAREIMAGELISTS);
    HWND owning = create(WC_LISTVIEW, LVS_REPORT, 1027);
    EXPECT_EQ(SendMessageW(shared, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(system)), 0);
    SendMessageW(owning, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(own));
    EXPECT_EQ(SendMessageW(shared, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(system));
    EXPECT_EQ(stateOf(shared)["state"]["smallImages"][2], "folder");
    DestroyWindow(shared);
    DestroyWindow(owning);
    EXPECT_GT(ImageList_GetImageCount(system), 0);
    EXPECT_FALSE(ImageList_Destroy(own)) << "the owning list destroyed its image list";
}

} // namespace
} // namespace ce::ui::test
