// The folder tree on a device root: one level filled per expansion, expand buttons from one probe per
// sub-folder, paths selected and built back, the root never collapsed.
#include "pickers/FolderTree.h"
#include "tests/pickers/PickerDevice.h"

#include <ce/commctrl.h>
#include <ce/files.h>
#include <ce/windows.h>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vela::test {
namespace {

// The searches the tree makes under one folder, seen by wrapping the device's search calls: each search's
// pattern, with the number of entries it read after its first.
struct Search {
    std::u16string pattern;
    int nextCalls = 0;
    bool operator==(const Search&) const = default;
};

struct SearchLog {
    std::mutex mutex;
    std::u16string prefix; // empty: nothing is logged
    std::vector<Search> searches;
    std::map<HANDLE, std::size_t> open;
};

SearchLog& searchLog() {
    static SearchLog log;
    return log;
}

template <typename Call> Call deviceCall(const char* symbol) {
    static Call call = reinterpret_cast<Call>(dlsym(RTLD_NEXT, symbol));
    return call;
}

} // namespace
} // namespace vela::test

// These definitions stand in front of the device's own for this test program and pass every call on.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
    using Call = HANDLE (*)(LPCWSTR, LPWIN32_FIND_DATAW);
    HANDLE search = vela::test::deviceCall<Call>("_Z14FindFirstFileWPKDsP16WIN32_FIND_DATAW")(fileName, findData);
    auto& log = vela::test::searchLog();
    std::lock_guard lock(log.mutex);
    std::u16string_view pattern = fileName != nullptr ? fileName : u"";
    if (!log.prefix.empty() && pattern.starts_with(log.prefix)) {
        log.searches.push_back({std::u16string(pattern)});
        if (search != INVALID_HANDLE_VALUE) log.open[search] = log.searches.size() - 1;
    }
    return search;
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData) {
    using Call = BOOL (*)(HANDLE, LPWIN32_FIND_DATAW);
    auto& log = vela::test::searchLog();
    {
        std::lock_guard lock(log.mutex);
        if (auto it = log.open.find(find); it != log.open.end()) ++log.searches[it->second].nextCalls;
    }
    return vela::test::deviceCall<Call>("_Z13FindNextFileWPvP16WIN32_FIND_DATAW")(find, findData);
}

BOOL FindClose(HANDLE find) {
    using Call = BOOL (*)(HANDLE);
    auto& log = vela::test::searchLog();
    {
        std::lock_guard lock(log.mutex);
        log.open.erase(find);
    }
    return vela::test::deviceCall<Call>("_Z9FindClosePv")(find);
}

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

TEST_F(FolderTreeTest, AnExpansionReadsItsFolderOnceAndProbesEachSubFolderUpToItsFirstFolder) {
    make(u"\\Probes\\a first\\sub1\\"); // a folder first: the probe reads nothing more
    make(u"\\Probes\\a first\\sub2\\");
    make(u"\\Probes\\a first\\x.txt");
    make(u"\\Probes\\b late\\a.txt"); // two files, then the folder that ends the probe
    make(u"\\Probes\\b late\\b.txt");
    make(u"\\Probes\\b late\\c dir\\");
    make(u"\\Probes\\b late\\d dir\\");
    make(u"\\Probes\\c files\\1.txt"); // only files: read to the end
    make(u"\\Probes\\c files\\2.txt");
    make(u"\\Probes\\d empty\\");
    make(u"\\Probes\\z.txt"); // a file: never probed
    ResetFolderTree(tree);
    HTREEITEM probes = child(rootItem(), u"Probes");
    ASSERT_NE(probes, nullptr);

    auto& log = searchLog();
    auto taken = [&] {
        std::lock_guard lock(log.mutex);
        auto searches = std::move(log.searches);
        log.searches.clear();
        return searches;
    };
    {
        std::lock_guard lock(log.mutex);
        log.prefix = u"\\Probes\\";
    }
    EXPECT_TRUE(expand(probes, TVE_EXPAND));
    EXPECT_EQ(taken(), (std::vector<Search>{
                           {u"\\Probes\\*", 5},           // a first, b late, c files, d empty, z.txt
                           {u"\\Probes\\a first\\*", 0}, // sub1 is a folder
                           {u"\\Probes\\b late\\*", 2},  // a.txt, b.txt, c dir
                           {u"\\Probes\\c files\\*", 2}, // 1.txt, 2.txt, the end
                           {u"\\Probes\\d empty\\*", 0}, // nothing found
                       }));
    EXPECT_EQ(children(probes), (Names{u"a first+", u"b late+", u"c files", u"d empty"}));

    // Folded and opened again, the item shows what it read; nothing is searched.
    EXPECT_TRUE(expand(probes, TVE_COLLAPSE));
    EXPECT_TRUE(expand(probes, TVE_EXPAND));
    EXPECT_TRUE(taken().empty());
    {
        std::lock_guard lock(log.mutex);
        log.prefix.clear();
        EXPECT_TRUE(log.open.empty()); // every search was closed
    }
}

} // namespace
} // namespace vela::test
