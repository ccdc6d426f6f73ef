/*
 * Drives a tree view control through window messages and checks both its answers and the
 * notifications it sends to its parent. The fixture's recorder keeps those notifications as text,
 * and a test can set answer to reply to them, for example to refuse a collapse or to fill an item
 * while it expands. Since the recorder keeps adding entries, it has to be cleared after any set-up
 * whose messages a test does not want to compare.
 */
#include "tests/platform/ui/controls/ControlFixture.h"

#include <ce/keyboard.h>

namespace ce::ui::test {
namespace {

class TreeViewTest : public ControlTest {
protected:
    HWND tree(DWORD style = 0) {
        // The control id 1005 reappears in the expected notification texts, so the two have to
        // change together.
        HWND t = create(WC_TREEVIEW, WS_BORDER | WS_TABSTOP | style, 1005, 0, 0, 200, 170);
        // Drops whatever creating the control recorded, so that a test's sequence starts empty.
        recorder.clear();
        return t;
    }
    // The children argument fills cChildren: 1 gives the item an expand button and lets it expand
    // even before it has a child.
    static HTREEITEM insert(HWND t, HTREEITEM parent, HTREEITEM after, const char16_t* text, int children = 0) {
        TVINSERTSTRUCTW in{};
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN;
        in.item.pszText = const_cast<LPWSTR>(text);
        in.item.iImage = 1;
        in.item.cChildren = children;
        return reinterpret_cast<HTREEITEM>(SendMessageW(t, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    static HTREEITEM next(HWND t, UINT code, HTREEITEM item) {
        return reinterpret_cast<HTREEITEM>(SendMessageW(t, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    static std::u16string text(HWND t, HTREEITEM item) {
        // The buffer's size and cchTextMax have to agree, as the control writes up to that many
        // units into it.
        WCHAR buffer[260];
        TVITEMW it{};
        it.mask = TVIF_TEXT | TVIF_HANDLE;
        it.hItem = item;
        it.pszText = buffer;
        it.cchTextMax = 260;
        return SendMessageW(t, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)) ? std::u16string(buffer) : u"<none>";
    }
    static UINT state(HWND t, HTREEITEM item) {
        TVITEMW it{};
        it.mask = TVIF_STATE | TVIF_HANDLE;
        it.hItem = item;
        // The mask asks for the low 16 bits, which hold the flags such as TVIS_EXPANDED as well as
        // the state image index in bits 12 to 15.
        it.stateMask = 0xFFFF;
        SendMessageW(t, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
        return it.state;
    }
    static BOOL expand(HWND t, HTREEITEM item, UINT action) {
        return static_cast<BOOL>(SendMessageW(t, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)));
    }
    static std::vector<std::u16string> children(HWND t, HTREEITEM parent) {
        std::vector<std::u16string> out;
        // Takes the first child and then follows the siblings until a null handle, so the result
        // is in display order.
        for (HTREEITEM c = next(t, TVGN_CHILD, parent); c; c = next(t, TVGN_NEXT, c)) out.push_back(text(t, c));
        return out;
    }
};

TEST_F(TreeViewTest, SortedInsertionKeepsEachLevelInTextOrder) {
    HWND t = tree();
    HTREEITEM root = insert(t, TVI_ROOT, TVI_SORT, u"\\", 1);
    for (auto name : {u"Windows", u"My Documents", u"program files", u"Apps"}) insert(t, root, TVI_SORT, name);
    EXPECT_EQ(children(t, root), (std::vector<std::u16string>{u"Apps", u"My Documents", u"program files", u"Windows"}));
    EXPECT_EQ(next(t, TVGN_ROOT, nullptr), root);
    HTREEITEM apps = next(t, TVGN_CHILD, root);
    EXPECT_EQ(next(t, TVGN_PARENT, apps), root);
    EXPECT_EQ(next(t, TVGN_PREVIOUS, apps), nullptr);
    // The count covers all levels: the root and its four children.
    EXPECT_EQ(SendMessageW(t, TVM_GETCOUNT, 0, 0), 5);
}

// The refused collapse ends with its EXPANDING notification; no EXPANDED follows, because nothing
// changed.
const std::vector<std::string> kRefusedCollapse = {"WM_NOTIFY 1005 TVN_ITEMEXPANDINGW expand",
                                                   "WM_NOTIFY 1005 TVN_ITEMEXPANDEDW expand",
                                                   "WM_NOTIFY 1005 TVN_ITEMEXPANDINGW collapse"};

TEST_F(TreeViewTest, AnAnswerOfOneRefusesTheCollapse) {
    answer = [](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code != TVN_ITEMEXPANDINGW) return std::nullopt;
        // Only the collapse is answered with 1; the expansion gets 0 and goes ahead, which gives
        // the test an open item to try to collapse.
        return reinterpret_cast<NMTREEVIEWW*>(h)->action == TVE_COLLAPSE ? 1 : 0;
    };
    HWND t = tree();
    HTREEITEM root = insert(t, TVI_ROOT, TVI_SORT, u"\\", 1);
    insert(t, root, TVI_SORT, u"Windows");
    EXPECT_TRUE(expand(t, root, TVE_EXPAND));
    EXPECT_FALSE(expand(t, root, TVE_COLLAPSE));
    EXPECT_TRUE(state(t, root) & TVIS_EXPANDED);
    EXPECT_SEQUENCE(recorder, kRefusedCollapse);
}

TEST_F(TreeViewTest, TheFirstExpansionFillsTheItemAndMarksItExpandedOnce) {
    int fills = 0;
    // The handler captures this variable by reference, so it is declared first and gets its value
    // when the tree is created, before any expansion is sent.
    HWND t = nullptr;
    // The folder tree's way: on an expansion without TVIS_EXPANDEDONCE, swap the placeholder for children.
    answer = [&](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code != TVN_ITEMEXPANDINGW) return std::nullopt;
        auto* nm = reinterpret_cast<NMTREEVIEWW*>(h);
        // The notification for the first expansion still carries the old state without the mark,
        // so the fill runs; later ones carry the mark and skip it.
        if (nm->action == TVE_EXPAND && !(nm->itemNew.state & TVIS_EXPANDEDONCE)) {
            ++fills;
            HTREEITEM item = nm->itemNew.hItem;
            // The placeholder is fetched before the new child is inserted, while it is still the
            // only child and TVGN_CHILD is certain to find it.
            if (HTREEITEM placeholder = next(t, TVGN_CHILD, item))
                SendMessageW(t, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(placeholder));
            insert(t, item, TVI_SORT, u"Sub", 0);
        }
        return 0;
    };
    t = tree();
    HTREEITEM root = insert(t, TVI_ROOT, TVI_SORT, u"\\", 1);
    HTREEITEM folder = insert(t, root, TVI_SORT, u"Folder", 1);
    insert(t, folder, TVI_LAST, u"");
    EXPECT_FALSE(state(t, folder) & TVIS_EXPANDEDONCE);
    ASSERT_TRUE(expand(t, folder, TVE_EXPAND));
    EXPECT_TRUE(state(t, folder) & TVIS_EXPANDEDONCE);
    EXPECT_EQ(children(t, folder), (std::vector<std::u16string>{u"Sub"}));
    expand(t, folder, TVE_COLLAPSE);
    EXPECT_TRUE(state(t, folder) & TVIS_EXPANDEDONCE) << "collapsing keeps the mark";
    expand(t, folder, TVE_EXPAND);
    // Two expansions but one fill: the mark survived the collapse in between.
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(children(t, folder), (std::vector<std::u16string>{u"Sub"}));
}

TEST_F(TreeViewTest, AnItemWithoutChildrenOrFlagCannotExpand) {
    HWND t = tree();
    HTREEITEM leaf = insert(t, TVI_ROOT, TVI_LAST, u"leaf");
    // With cChildren 0 and no child there is nothing to open, so the request fails before any
    // notification goes out.
    EXPECT_FALSE(expand(t, leaf, TVE_EXPAND));
    EXPECT_SEQUENCE(recorder, std::vector<std::string>{});
}

// The down key accounts for the first three entries and the return key for the last two. Each key
// is announced before its effect.
const std::vector<std::string> kDownThenAction = {"WM_NOTIFY 1005 TVN_KEYDOWN", "WM_NOTIFY 1005 TVN_SELCHANGINGW",
                                                  "WM_NOTIFY 1005 TVN_SELCHANGEDW", "WM_NOTIFY 1005 TVN_KEYDOWN",
                                                  "WM_NOTIFY 1005 NM_RETURN"};

TEST_F(TreeViewTest, DownMovesTheCaretAndActionSendsReturn) {
    HWND t = tree();
    HTREEITEM a = insert(t, TVI_ROOT, TVI_LAST, u"Installed Programs");
    HTREEITEM b = insert(t, TVI_ROOT, TVI_LAST, u"Running Programs");
    SendMessageW(t, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
    SetFocus(t);
    // Selecting the first item and taking the focus may notify as well; clearing here leaves only
    // what the two keys cause.
    recorder.clear();
    press(VK_DOWN);
    press(VK_RETURN);
    EXPECT_EQ(next(t, TVGN_CARET, nullptr), b);
    EXPECT_TRUE(state(t, b) & TVIS_SELECTED);
    EXPECT_FALSE(state(t, a) & TVIS_SELECTED);
    EXPECT_SEQUENCE(recorder, kDownThenAction);
}

TEST_F(TreeViewTest, CheckBoxesAddedAfterCreationGiveEveryItemAStateImage) {
    HWND t = tree();
    HTREEITEM group = insert(t, TVI_ROOT, TVI_LAST, u"Installed Programs", 1);
    HTREEITEM notes = insert(t, group, TVI_SORT, u"Notes");
    // The style is added after both items exist, so the control has to give existing items a state
    // image, not just new ones.
    SetWindowLongW(t, GWL_STYLE, GetWindowLongW(t, GWL_STYLE) | static_cast<LONG>(TVS_CHECKBOXES));
    // State image 1 is the unchecked box and 2 the checked one; the macro shifts the index into
    // bits 12 to 15, so 1 becomes 0x1000.
    EXPECT_EQ(state(t, notes) & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    // The item lies in a collapsed group, so moving the caret to it has to open the group. The
    // space key then toggles the item that has the caret.
    SendMessageW(t, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(notes));
    EXPECT_TRUE(state(t, group) & TVIS_EXPANDED) << "selecting an item shows it";
    SetFocus(t);
    press(VK_SPACE);
    EXPECT_EQ(state(t, notes) & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    nlohmann::json items = stateOf(t)["state"]["items"];
    EXPECT_EQ(items[0]["children"][0]["text"], "Notes");
    EXPECT_EQ(items[0]["children"][0]["checked"], true);
    const nlohmann::json shown = stateOf(t)["state"]["shown"];
    ASSERT_EQ(shown.size(), 2u) << "the group and, expanded, its one item";
    EXPECT_EQ(shown[1]["handle"], items[0]["children"][0]["handle"]);
    EXPECT_EQ(shown[1]["level"], 1);
    const int height = stateOf(t)["state"]["itemHeight"];
    // Entries 1 and 3 of the rectangle are its top and bottom. The group fills the first row, so
    // the item's row runs from one item height to two.
    EXPECT_EQ(shown[1]["rect"][1], height);
    EXPECT_EQ(shown[1]["rect"][3], 2 * height);
}

TEST_F(TreeViewTest, DeletingTheRootItemsEmptiesTheTreeAndReportsEachItem) {
    HWND t = tree();
    HTREEITEM root = insert(t, TVI_ROOT, TVI_LAST, u"\\", 1);
    insert(t, root, TVI_LAST, u"a");
    SendMessageW(t, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    recorder.clear();
    // TVI_ROOT is not an item but stands for the whole tree, so this deletes every item, including
    // the one with the caret.
    EXPECT_TRUE(SendMessageW(t, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
    // Both the root item and its child are reported, so a parent can release data it keeps for
    // each.
    EXPECT_SEQUENCE(recorder, std::vector<std::string>{"WM_NOTIFY 1005 TVN_DELETEITEMW", "WM_NOTIFY 1005 TVN_DELETEITEMW"});
    EXPECT_EQ(SendMessageW(t, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(next(t, TVGN_CARET, nullptr), nullptr);
    EXPECT_EQ(text(t, root), u"<none>") << "a deleted item's handle names nothing";
}

} // namespace
} // namespace ce::ui::test
