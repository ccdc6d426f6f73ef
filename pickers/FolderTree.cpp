#include "pickers/FolderTree.h"

#include <ce/files.h>
#include <ce/locale.h>
#include <ce/msgbox.h>
#include <ce/shellicons.h>
#include <ce/windows.h>

#include <string>

namespace vela {
namespace {

constexpr char16_t kRootText[] = u"\\";
// The control's texts are read back into 259 characters and a NUL.
constexpr int kItemTextMax = MAX_PATH;

HTREEITEM nextItem(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

bool itemText(HWND tree, HTREEITEM item, std::u16string& text) {
    char16_t buffer[kItemTextMax] = {};
    TVITEMW record{};
    record.mask = TVIF_HANDLE | TVIF_TEXT;
    record.hItem = item;
    record.pszText = buffer;
    record.cchTextMax = kItemTextMax;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record))) return false;
    text = record.pszText != nullptr ? record.pszText : u"";
    return true;
}

HTREEITEM insertChild(HWND tree, HTREEITEM parent, LPCWSTR text, int image, int children) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.iImage = image;
    insert.item.cChildren = children;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

bool isDirectory(const WIN32_FIND_DATAW& found) { return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// One probe of a sub-folder: does it hold a folder? The enumeration stops at the first one.
bool holdsFolder(const std::u16string& folder) {
    WIN32_FIND_DATAW found;
    HANDLE probe = FindFirstFileW((folder + u"*").c_str(), &found);
    if (probe == INVALID_HANDLE_VALUE) return false;
    bool folderFound = isDirectory(found);
    while (!folderFound && FindNextFileW(probe, &found)) folderFound = isDirectory(found);
    FindClose(probe);
    return folderFound;
}

bool equalIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

// The sub-folders of an item's folder, one level, each probed once for folders of its own.
void fillItem(HWND tree, HTREEITEM item, int image) {
    // 1. The placeholder goes.
    if (HTREEITEM placeholder = nextItem(tree, item, TVGN_CHILD))
        SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(placeholder));
    // 2. and 3. The item's folder, listed.
    String folder;
    TreeItemPath(tree, item, folder);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder.toU16() + u"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    // 4. to 6. One child per sub-folder; files are skipped.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    do {
        if (!isDirectory(found)) continue;
        const std::u16string name = found.cFileName;
        if (holdsFolder(folder.toU16() + name + u"\\")) {
            HTREEITEM child = insertChild(tree, item, name.c_str(), image, 1);
            insertChild(tree, child, u"", image, 0);
        } else {
            insertChild(tree, item, name.c_str(), image, 0);
        }
    } while (FindNextFileW(search, &found));
    SetCursor(nullptr);
    FindClose(search);
}

} // namespace

void ResetFolderTree(HWND tree) {
    // 1. Everything goes.
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // 2. The root folder's icon, and the system image list unless the tree has one.
    SHFILEINFOW info{};
    auto images = SHGetFileInfo(kRootText, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0) == 0)
        SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LPARAM>(images));
    // 3. and 4. The root item, expanded: that fills the first level.
    HTREEITEM root = insertChild(tree, TVI_ROOT, kRootText, info.iIcon, 1);
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
}

LRESULT ExpandFolderItem(const NMTREEVIEWW& notification) {
    HWND tree = notification.hdr.hwndFrom;
    const TVITEMW& item = notification.itemNew;
    const UINT action = notification.action & TVE_TOGGLE;
    if (action == TVE_EXPAND) {
        // 1. The first expansion fills the item; later ones show what it holds already.
        if ((item.state & TVIS_EXPANDEDONCE) == 0) fillItem(tree, item.hItem, item.iImage);
        return 0;
    }
    // 2. The root item is never collapsed.
    if (action == TVE_COLLAPSE && nextItem(tree, item.hItem, TVGN_PARENT) == nullptr) return 1;
    return 0;
}

void SelectTreePath(HWND tree, std::u16string_view path) {
    // 1. From the root item.
    HTREEITEM current = nextItem(tree, nullptr, TVGN_ROOT);
    // 2. Down along the path's components.
    if (!path.empty() && path.front() == u'\\' && path != kRootText) {
        std::u16string_view rest = path.substr(1);
        std::size_t stop = rest.find(u'\\');
        HTREEITEM candidate = nextItem(tree, current, TVGN_CHILD);
        while (candidate != nullptr) {
            std::u16string text;
            if (!itemText(tree, candidate, text)) {
                candidate = nextItem(tree, candidate, TVGN_NEXT);
                continue;
            }
            if (stop != std::u16string_view::npos) {
                if (equalIgnoringCase(text, rest.substr(0, stop))) {
                    rest = rest.substr(stop + 1);
                    stop = rest.find(u'\\');
                    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(candidate));
                    current = candidate;
                    candidate = nextItem(tree, candidate, TVGN_CHILD);
                } else {
                    candidate = nextItem(tree, candidate, TVGN_NEXT);
                }
            } else if (equalIgnoringCase(text, rest)) {
                break;
            } else {
                candidate = nextItem(tree, candidate, TVGN_NEXT);
            }
        }
        // 2.4 Without a match of the last component, the deepest folder matched; it is shown collapsed.
        if (candidate == nullptr) candidate = current;
        SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(candidate));
        current = candidate;
    }
    // 3. Selected.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(current));
}

void TreeItemPath(HWND tree, HTREEITEM item, String& result) {
    if (item == nullptr) return;
    std::u16string path = result.toU16();
    // 1. Each ancestor's text in front.
    while (item != nullptr) {
        std::u16string text;
        itemText(tree, item, text);
        HTREEITEM parent = nextItem(tree, item, TVGN_PARENT);
        path.insert(0, parent != nullptr ? text + u"\\" : text);
        item = parent;
    }
    // 2. A folder path ends with a backslash.
    if (!path.empty() && path.back() != u'\\') path.push_back(u'\\');
    result = path;
}

} // namespace vela
