// The folder tree on a device root: one level filled per expansion, expand buttons from one probe per
// sub-folder, paths selected and built back, the root never collapsed.
#include "pickers/FolderTree.h"
#include "tests/pickers/PickerDevice.h"

#include <ce/commctrl.h>
#include <ce/windows.h>

#include <string>
#include <vector>

namespace vela::test {
namespace {

constexpr char16_t kHostClass[] = u"FolderTreeHost";

LRESULT hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == TVN_ITEMEXPANDINGW) return ExpandFolderItem(*reinterpret_cast<const NMTREEVIEWW*>(lParam));
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class FolderTreeTest : public PickerDeviceTest {
protected:
    void SetUp() override {
        PickerDeviceTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = hostProc;
        wc.lpszClassName = kHostClass;
        RegisterClassW(&wc);
        make(u"\\Alpha\\One\\");
        make(u"\\Alpha\\One\\file.txt");
        make(u"\\Alpha\\Two\\only.txt"); // a folder that holds only a file
        make(u"\\Beta\\a.txt");         // its first entry is a file, a folder comes later
        make(u"\\Beta\\z folder\\");
        make(u"\\top.txt");
        host = CreateWindowExW(0, kHostClass, u"", WS_VISIBLE, 0, 0, 240, 300, nullptr, nullptr, nullptr, nullptr);
        tree = CreateWindowExW(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 300, host,
                               reinterpret_cast<HMENU>(1005), nullptr, nullptr);
        ASSERT_NE(tree, nullptr);
    }

    HTREEITEM next(HTREEITEM item, UINT relation) const {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM rootItem() const { return next(nullptr, TVGN_ROOT); }
    HTREEITEM selected() const { return next(nullptr, TVGN_CARET); }
    TVITEMW record(HTREEITEM item, char16_t* buffer) const {
        TVITEMW r{};
        r.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_CHILDREN | TVIF_STATE | TVIF_IMAGE;
        r.hItem = item;
        r.pszText = buffer;
        r.cchTextMax = MAX_PATH;
        r.stateMask = 0xFFFF;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    std::u16string text(HTREEITEM item) const {
        char16_t buffer[MAX_PATH] = {};
        record(item, buffer);
        return buffer;
    }
    bool expanded(HTREEITEM item) const {
        char16_t buffer[MAX_PATH];
        return (record(item, buffer).state & TVIS_EXPANDED) != 0;
    }
    // The children of an item: each name, with "+" when it shows an expand button.
    std::vector<std::u16string> children(HTREEITEM item) const {
        std::vector<std::u16string> out;
        for (HTREEITEM c = next(item, TVGN_CHILD); c != nullptr; c = next(c, TVGN_NEXT)) {
            char16_t buffer[MAX_PATH] = {};
            TVITEMW r = record(c, buffer);
            out.push_back(std::u16string(buffer) + (r.cChildren != 0 ? u"+" : u""));
        }
        return out;
    }
    HTREEITEM child(HTREEITEM item, std::u16string_view name) const {
        for (HTREEITEM c = next(item, TVGN_CHILD); c != nullptr; c = next(c, TVGN_NEXT))
            if (text(c) == name) return c;
        return nullptr;
    }
    std::u16string pathOf(HTREEITEM item) const {
        String path;
        TreeItemPath(tree, item, path);
        return path.toU16();
    }
    BOOL expand(HTREEITEM item, UINT action) {
        return static_cast<BOOL>(SendMessageW(tree, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)));
    }

    HWND host = nullptr;
    HWND tree = nullptr;
};

using Names = std::vector<std::u16string>;

TEST_F(FolderTreeTest, ResetBuildsTheRootAndItsFirstLevelWithExpandButtonsFromOneProbe) {
    ResetFolderTree(tree);
    HTREEITEM top = rootItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(text(top), u"\\");
    EXPECT_TRUE(expanded(top));
    // Files are skipped; both folders hold a folder, Beta only after a file.
    EXPECT_EQ(children(top), (Names{u"Alpha+", u"Beta+"}));
    // Until it is expanded a folder holds one placeholder child with empty text.
    EXPECT_EQ(children(child(top, u"Alpha")), (Names{u""}));

    HTREEITEM alpha = child(top, u"Alpha");
    EXPECT_TRUE(expand(alpha, TVE_EXPAND));
    // One holds only a file and Two only a file: neither gets an expand button.
    EXPECT_EQ(children(alpha), (Names{u"One", u"Two"}));
    EXPECT_EQ(pathOf(child(alpha, u"Two")), u"\\Alpha\\Two\\");
    EXPECT_EQ(pathOf(alpha), u"\\Alpha\\");
    EXPECT_EQ(pathOf(top), u"\\");
    String untouched(u"kept");
    TreeItemPath(tree, nullptr, untouched);
    EXPECT_EQ(untouched.view(), u"kept");

    // A folder is read once per tree: made later, it shows only after a reset.
    make(u"\\Alpha\\Three\\");
    EXPECT_TRUE(expand(alpha, TVE_COLLAPSE));
    EXPECT_TRUE(expand(alpha, TVE_EXPAND));
    EXPECT_EQ(children(alpha), (Names{u"One", u"Two"}));
    ResetFolderTree(tree);
    expand(child(rootItem(), u"Alpha"), TVE_EXPAND);
    EXPECT_EQ(children(child(rootItem(), u"Alpha")), (Names{u"One", u"Three", u"Two"}));
}

TEST_F(FolderTreeTest, TheRootItemIsNeverCollapsed) {
    ResetFolderTree(tree);
    EXPECT_FALSE(expand(rootItem(), TVE_COLLAPSE));
    EXPECT_TRUE(expanded(rootItem()));
}

TEST_F(FolderTreeTest, SelectTreePathExpandsAlongThePathAndSelectsTheDeepestMatch) {
    struct Case {
        std::u16string_view path;
        std::u16string_view selected;
    } cases[] = {
        {u"\\", u"\\"},
        {u"", u"\\"},
        {u"Alpha\\One", u"\\"}, // relative: the root
        {u"\\alpha\\ONE", u"\\Alpha\\One\\"},
        {u"\\Alpha\\One\\", u"\\Alpha\\One\\"},
        {u"\\Alpha\\Missing", u"\\Alpha\\"},
        {u"\\Missing\\One", u"\\"},
        {u"\\Beta", u"\\Beta\\"},
    };
    for (const auto& c : cases) {
        ResetFolderTree(tree);
        SelectTreePath(tree, c.path);
        EXPECT_EQ(pathOf(selected()), c.selected) << narrow(c.path);
    }
    // A two-level path: the first folder expanded, the second selected and collapsed.
    ResetFolderTree(tree);
    SelectTreePath(tree, u"\\Beta\\Z FOLDER");
    HTREEITEM beta = child(rootItem(), u"Beta");
    EXPECT_TRUE(expanded(beta));
    EXPECT_EQ(selected(), child(beta, u"z folder"));
    EXPECT_FALSE(expanded(selected()));
}

} // namespace
} // namespace vela::test
