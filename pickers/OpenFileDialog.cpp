#include "pickers/OpenFileDialog.h"

#include "pickers/FolderPaths.h"
#include "pickers/FolderTree.h"
#include "pickers/PickerResources.h"
#include "ui/AllKeysSubclass.h"

#include <ce/controls.h>
#include <ce/files.h>
#include <ce/locale.h>
#include <ce/msgbox.h>
#include <ce/shellicons.h>
#include <ce/windows.h>

#include <algorithm>
#include <array>
#include <vector>

namespace vela {
namespace {

// The array size counts the closing ANCHOR_END row. A new row goes before that one and needs the
// size raised.
constexpr std::array<AnchorEntry, 17> kAnchorMap{{
    {IDC_FOLDER_BUTTON, 0, 0x202, 3},
    {IDC_FOLDER_BUTTON, 0, 0x101, 3},
    {IDC_FOLDER_BUTTON, IDC_HISTORY, 0x8080, 0},
    {IDC_GO, IDC_FOLDER_BUTTON, 0x202, 0},
    {IDC_GO, IDC_FOLDER_BUTTON, 0x808, 0},
    {IDC_GO, 0, 0x10000404, -3},
    {IDC_HISTORY, IDC_FOLDER_BUTTON, 0x104, 3},
    {IDC_HISTORY, IDC_FOLDER_BUTTON, 0x10000202, 0},
    {IDC_HISTORY, IDC_GO, 0x401, -3},
    {IDC_FILE_LIST, IDC_HISTORY, 0x208, 3},
    {IDC_FILE_LIST, 0, 0x101, 3},
    {IDC_FILE_LIST, 0, 0x404, -3},
    {IDC_FILE_LIST, 0, 0x808, -2},
    {IDC_FOLDER_TREE, IDC_FOLDER_BUTTON, 0x10000101, 0},
    {IDC_FOLDER_TREE, IDC_FOLDER_BUTTON, 0x208, 3},
    {IDC_FOLDER_TREE, IDC_FILE_LIST, 0x808, -50},
    {ANCHOR_END, 0, 0, 0},
}};

// The list and the tree grow in both directions with the dialog, the history box in width alone,
// and the Go button keeps its size and moves.
constexpr std::array<ResizeEntry, 5> kResizeMap{{
    {IDC_HISTORY, RESIZE_SIZE_X},
    {IDC_GO, RESIZE_MOVE_X},
    {IDC_FILE_LIST, RESIZE_SIZE_X | RESIZE_SIZE_Y},
    {IDC_FOLDER_TREE, RESIZE_SIZE_X | RESIZE_SIZE_Y},
    {RESIZE_MARKER, RESIZE_END},
}};

struct Column {
    const char16_t* title;
    int format;
    int width;
};
// The index here is the column number used elsewhere: OnRowDisplay picks the text by it and
// NextSortState the sort key. Reordering the columns means changing all three.
constexpr std::array<Column, 4> kColumns{{
    {u"Name", LVCFMT_LEFT, 90},
    {u"Size", LVCFMT_RIGHT, 40},
    {u"Type", LVCFMT_LEFT, 60},
    {u"Last Modified", LVCFMT_LEFT, 80},
}};

constexpr std::u16string_view kRootFolder = u"\\";
constexpr std::u16string_view kParentName = u"..";
constexpr LRESULT kHistorySize = 10;
// Counts the NUL, so the date and the time may each have 19 characters.
constexpr int kDateTimePart = 20;

// Copies text into a control's buffer, cut to its capacity.
void copyText(std::u16string_view text, LPWSTR buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) return;
    // One place is kept for the NUL: "report.txt" in a buffer of 5 becomes "repo".
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
}

// "date time" in the locale's short date and its time format; a part that does not fit stays empty.
std::u16string lastModifiedText(const FILETIME& lastWrite) {
    SYSTEMTIME time{};
    if (!FileTimeToSystemTime(&lastWrite, &time)) return u" ";
    char16_t date[kDateTimePart] = {};
    char16_t clock[kDateTimePart] = {};
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, kDateTimePart) == 0) date[0] = 0;
    if (GetTimeFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &time, nullptr, clock, kDateTimePart) == 0)
        clock[0] = 0;
    return std::u16string(date) + u" " + clock;
}

bool isDirectory(const WIN32_FIND_DATAW& found) { return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

} // namespace

// A null filter leaves filter_ without a value, which ListFolder takes as a wish for all files.
// The chosen paths go straight into the caller's array, so it has to outlive the dialog.
OpenFileDialog::OpenFileDialog(const char16_t* filter, const char16_t* initialFolder, StringArray& result)
    : PickerDialog(IDD_OPEN_FILE), initialFolder_(initialFolder != nullptr ? initialFolder : u""), result_(result) {
    if (filter != nullptr) filter_ = filter;
}

// An empty result means the message was not answered here, which differs from an answer of 0.
std::optional<LRESULT> OpenFileDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_ERASEBKGND: {
        // The dialog's background is the buttons' face, to well past any screen.
        const RECT everything{0, 0, 1000, 1000};
        FillRect(reinterpret_cast<HDC>(wParam), &everything, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_DRAWITEM:
        // For this message wParam is the control's number; the folder button is the one control
        // drawn here.
        if (wParam != static_cast<WPARAM>(IDC_FOLDER_BUTTON)) return std::nullopt;
        DrawFolderButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
    case WM_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    default: return std::nullopt;
    }
}

LRESULT OpenFileDialog::OnInitDialog() {
    // 1. and 2.
    CreateMenuBar(0);
    // Comes before ShowFolder, which already works with the controls.
    InitPicker(kAnchorMap, kResizeMap);
    // 3. The list's columns.
    HWND list = item(IDC_FILE_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = kColumns[i].format;
        column.cx = kColumns[i].width;
        column.pszText = const_cast<LPWSTR>(kColumns[i].title);
        column.iSubItem = static_cast<int>(i);
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    // 4. The first folder; none is the root.
    ShowFolder(initialFolder_.view());
    // 5.
    // Up on the first row goes back to the button row, which keys alone reach no other way.
    AllKeysSubclass::Attach(list, AllKeysSubclass::Mode::ListEndsToDialog);
    AllKeysSubclass::Attach(item(IDC_FOLDER_TREE));
    // TRUE leaves it to the system to give the first control the focus.
    return TRUE;
}

// Returning 0 marks the command as handled even where nothing was done, as for the history box's
// other notifications.
std::optional<LRESULT> OpenFileDialog::OnCommand(WORD id, WORD code) {
    switch (id) {
    case IDC_FOLDER_BUTTON: ToggleFolderTree(); return 0;
    case IDM_SELECT:
    case IDOK: Select(); return 0;
    case IDC_GO: Go(); return 0;
    case IDC_HISTORY:
        // The combo's edit field holds the chosen folder only once the selection has ended: Go comes after.
        if (code == CBN_SELENDOK)
            PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(IDC_GO, 1), reinterpret_cast<LPARAM>(item(IDC_GO)));
        return 0;
    // The same result as Select with no row selected, so the caller cannot tell the two apart.
    case IDCANCEL: EndDialog(hwnd(), 0); return 0;
    default: return std::nullopt;
    }
}

LRESULT OpenFileDialog::OnNotify(const NMHDR& header) {
    if (header.code == kAnsweredNotification) return 1;
    // Tested before the sender is looked at, so that Back works alike from the list and from the
    // tree.
    if (IsBackKeyNotification(header)) {
        // Back folds the dropped tree up first, and cancels from the list.
        if (TreeShown()) ToggleFolderTree();
        else PostMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    if (header.idFrom == static_cast<UINT_PTR>(IDC_FILE_LIST)) return OnListNotify(header);
    if (header.idFrom == static_cast<UINT_PTR>(IDC_FOLDER_TREE)) return OnTreeNotify(header);
    return 0;
}

LRESULT OpenFileDialog::OnListNotify(const NMHDR& header) {
    switch (header.code) {
    // The answer is written into the notification itself, hence the cast that removes const.
    case LVN_GETDISPINFOW: OnRowDisplay(reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header))); return 1;
    case NM_CLICK: {
        // A click beside the rows does nothing.
        const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (row < 0) return 0;
        Activate(row);
        return 1;
    }
    // Activate checks the row's range itself, so a row of -1 does no harm here.
    case LVN_ITEMACTIVATE: Activate(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem); return 1;
    case LVN_COLUMNCLICK: OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem); return 1;
    default: return 0;
    }
}

LRESULT OpenFileDialog::OnTreeNotify(const NMHDR& header) {
    switch (header.code) {
    // The result matters: 1 keeps the root item from being collapsed, 0 lets the change go ahead.
    case TVN_ITEMEXPANDINGW: return ExpandFolderItem(reinterpret_cast<const NMTREEVIEWW&>(header));
    case NM_DBLCLK:
    case NM_RETURN: ChooseTreeFolder(); return 1;
    default: return 0;
    }
}

// Hiding the tree comes before the test for an unchanged folder, so choosing the current folder in
// the tree still closes it. The button is repainted because its look depends on whether the tree
// is visible.
void OpenFileDialog::ShowFolder(std::u16string_view requested) {
    // 1. The tree goes up again.
    ShowWindow(item(IDC_FOLDER_TREE), SW_HIDE);
    InvalidateRect(item(IDC_FOLDER_BUTTON), nullptr, TRUE);
    // 2. The folder's own icon, as the shell sees the path as written.
    const std::u16string asWritten(requested);
    // Zeroed, so that a failed query leaves icon 0 for the ".." row.
    SHFILEINFOW info{};
    auto images = SHGetFileInfo(asWritten.c_str(), 0, &info, sizeof info,
                                SHGFI_SYSICONINDEX | SHGFI_ATTRIBUTES | SHGFI_SMALLICON);
    // A path the shell does not know (an empty one, or a folder that is not there) yields no image list;
    // the list's icons still come from the system's.
    if (images == 0) {
        SHFILEINFOW root{};
        images = SHGetFileInfo(u"\\", 0, &root, sizeof root, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    }
    // 3. A new listing is not sorted.
    sortState_ = SORT_NONE;
    // 4. The folder shown already is not read again.
    String path(requested);
    NormalizeFolderPath(path);
    // Compared after normalizing: "Windows" and "/Windows/" both become "\Windows\", so the second
    // one stops here.
    if (path.view() == currentFolder_.view()) return;
    // 5. and 6.
    RememberFolder(path);
    // Set before the new row count goes to the list, because a row shown for the first time asks
    // the shell about currentFolder_ plus its name.
    currentFolder_ = path;
    SetWindowTextW(item(IDC_HISTORY), path.c_str());
    // 7. to 13.
    HWND list = item(IDC_FILE_LIST);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    entries_.removeAll();
    if (SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0) == 0)
        SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(images));
    ListFolder(path, info.iIcon);
    // Going through 0 drops what the control remembers of the old rows, such as the selection,
    // which would otherwise pass to new rows with the same index.
    SendMessageW(list, LVM_SETITEMCOUNT, 0, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, entries_.size(), 0);
    SetCursor(nullptr);
}

// Keeps the history with the newest folder first, without duplicates and at most ten long. An
// earlier entry for the same folder is removed before the length is tested; otherwise revisiting a
// folder with ten entries stored would also push out the oldest. The search ignores case, so a
// path spelled differently in case replaces the older spelling.
void OpenFileDialog::RememberFolder(const String& path) {
    HWND history = item(IDC_HISTORY);
    const LRESULT found = SendMessageW(history, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(path.c_str()));
    if (found != CB_ERR) SendMessageW(history, CB_DELETESTRING, static_cast<WPARAM>(found), 0);
    // With ten entries and a new folder, the one at index 9 goes and the insertion brings the
    // count back to ten.
    if (SendMessageW(history, CB_GETCOUNT, 0, 0) > kHistorySize - 1)
        SendMessageW(history, CB_DELETESTRING, kHistorySize - 1, 0);
    SendMessageW(history, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

// Fills entries_ in the order "..", folders, files. With a filter the folder is read twice: for
// "\Docs\" and "*.txt", first "\Docs\*" for the folders, which the filter would hide, then
// "\Docs\*.txt" for the files. A folder that cannot be read keeps just its ".." row, if it has
// one.
void OpenFileDialog::ListFolder(const String& path, int folderIcon) {
    // 9. The way up, except at the root.
    if (path.view() != kRootFolder) {
        FileEntry parent = MakeFileEntry(kParentName, true, 0, FILETIME{});
        // Set here because Describe passes over the ".." row.
        parent.iconIndex = folderIcon;
        entries_.append(std::move(parent));
    }
    // 10. Folders at once, files after them (all of them only without a filter).
    std::vector<FileEntry> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path.toU16() + u"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            FileEntry entry = MakeFileEntry(found.cFileName, isDirectory(found), found.nFileSizeLow, found.ftLastWriteTime);
            if (entry.isDirectory) entries_.append(std::move(entry));
            else if (!filter_) files.push_back(std::move(entry));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    entries_.appendAll(files);
    // 11. The files that match the filter.
    if (!filter_) return;
    search = FindFirstFileW((path.toU16() + *filter_).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!isDirectory(found))
            entries_.append(MakeFileEntry(found.cFileName, false, found.nFileSizeLow, found.ftLastWriteTime));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Fills in the icon and type name on first display, which spares the shell a query for rows never
// scrolled to. The answer is stored in the entry and so moves with it when the rows are sorted.
void OpenFileDialog::Describe(FileEntry& entry) {
    if (entry.isParent() || entry.iconIndex >= 0) return;
    SHFILEINFOW info{};
    const std::u16string path = currentFolder_.toU16() + entry.name.toU16();
    SHGetFileInfo(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_SMALLICON);
    // Asked once: an entry without an icon keeps 0, which is no longer "not asked".
    entry.iconIndex = std::max(info.iIcon, 0);
    entry.typeName = std::u16string_view(info.szTypeName);
}

void OpenFileDialog::OnRowDisplay(NMLVDISPINFOW& request) {
    LVITEMW& row = request.item;
    // A request for a row outside entries_ is left unanswered.
    if (row.iItem < 0 || static_cast<std::size_t>(row.iItem) >= entries_.size()) return;
    FileEntry& entry = entries_[static_cast<std::size_t>(row.iItem)];
    // 1. The shell is asked the first time the row is shown.
    Describe(entry);
    // 2. and 3.
    if ((row.mask & LVIF_IMAGE) != 0) row.iImage = entry.iconIndex;
    if ((row.mask & LVIF_TEXT) == 0) return;
    switch (row.iSubItem) {
    case 0: copyText(entry.name.view(), row.pszText, row.cchTextMax); break;
    case 1: copyText(entry.isDirectory ? String() : FormatSize(entry.size), row.pszText, row.cchTextMax); break;
    case 2: copyText(entry.typeName.view(), row.pszText, row.cchTextMax); break;
    // The temporary text lives until copyText returns, so passing a view of it is fine.
    case 3: copyText(entry.isParent() ? u"" : lastModifiedText(entry.lastWrite), row.pszText, row.cchTextMax); break;
    default: copyText(u"", row.pszText, row.cchTextMax); break;
    }
}

// A column that does not sort leaves both the order and the state alone. Repainting is enough
// after a sort: the number of rows is unchanged, and the list asks for their contents again.
void OpenFileDialog::OnColumnClick(int column) {
    const int next = NextSortState(sortState_, column);
    if (next != SORT_NONE) {
        SortFileEntries(entries_.items(), next);
        sortState_ = next;
    }
    InvalidateRect(item(IDC_FILE_LIST), nullptr, TRUE);
}

void OpenFileDialog::Activate(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return;
    // ShowFolder empties entries_, after which this reference is no longer valid; nothing may use
    // it after that call.
    const FileEntry& entry = entries_[static_cast<std::size_t>(row)];
    if (entry.isParent()) {
        // 1. Up: the current folder without its last component.
        std::u16string folder = currentFolder_.toU16();
        // The closing backslash goes first, or the search would find that one. "\Docs\Old\"
        // becomes "\Docs\Old" and is cut after the backslash at index 5, giving "\Docs\". From
        // "\Docs\" the result is "\".
        folder.pop_back();
        const auto slash = folder.find_last_of(u'\\');
        ShowFolder(slash == std::u16string::npos ? kRootFolder : std::u16string_view(folder).substr(0, slash + 1));
    } else if (entry.isDirectory) {
        // 2. Down into the folder.
        ShowFolder(currentFolder_.toU16() + entry.name.toU16());
    } else {
        // 3. A file is chosen.
        Select();
    }
}

// Works on the list's selection, not on the row that was activated, so several files can be
// returned at once. Paths the array refuses are not counted, and PickFilesToBuffer relies on that
// count when it copies the texts.
void OpenFileDialog::Select() {
    HWND list = item(IDC_FILE_LIST);
    LRESULT appended = 0;
    // Starting from -1 includes row 0 in the search; a negative answer means no further row is
    // selected.
    for (LRESULT row = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); row >= 0;
         row = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)) {
        if (static_cast<std::size_t>(row) >= entries_.size()) break;
        if (result_.append(String(currentFolder_.toU16() + entries_[static_cast<std::size_t>(row)].name.toU16())))
            ++appended;
    }
    EndDialog(hwnd(), appended);
}

// The window's visibility is the sole record of whether the tree is dropped down. It also counts
// as hidden while the dialog itself is.
bool OpenFileDialog::TreeShown() const { return IsWindowVisible(item(IDC_FOLDER_TREE)) != FALSE; }

void OpenFileDialog::ToggleFolderTree() {
    HWND tree = item(IDC_FOLDER_TREE);
    if (TreeShown()) {
        // A hidden control keeps no focus: folding the tree from within it (Back) gives the focus back to
        // where it was before the tree dropped, so that the keys still reach the dialog.
        const bool treeHadFocus = GetFocus() == tree;
        ShowWindow(tree, SW_HIDE);
        if (treeHadFocus) SetFocus(FocusBeforeTree());
    } else {
        focusBeforeTree_ = GetFocus();
        ResetFolderTree(tree);
        SelectTreePath(tree, currentFolder_.view());
        ShowWindow(tree, SW_SHOW);
        SetFocus(tree);
    }
    InvalidateRect(item(IDC_FOLDER_BUTTON), nullptr, TRUE);
}

HWND OpenFileDialog::FocusBeforeTree() const {
    const HWND before = focusBeforeTree_;
    const bool usable = before != nullptr && IsWindow(before) && IsChild(hwnd(), before) &&
                        IsWindowVisible(before) && IsWindowEnabled(before);
    return usable ? before : item(IDC_FILE_LIST);
}

void OpenFileDialog::ChooseTreeFolder() {
    HWND tree = item(IDC_FOLDER_TREE);
    auto selected = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (selected == nullptr) return;
    // Must start empty, because TreeItemPath puts the item's path in front of what the string
    // already holds.
    String path;
    TreeItemPath(tree, selected, path);
    ShowFolder(path.view());
    // ShowFolder has hidden the tree, so the focus moves to the list rather than staying on a
    // hidden control.
    SetFocus(item(IDC_FILE_LIST));
}

void OpenFileDialog::Go() {
    HWND history = item(IDC_HISTORY);
    // The extra place is for the NUL. It also makes an empty field a valid empty text, which
    // ShowFolder turns into the root folder.
    std::vector<char16_t> text(static_cast<std::size_t>(GetWindowTextLengthW(history)) + 1);
    GetWindowTextW(history, text.data(), static_cast<int>(text.size()));
    ShowFolder(text.data());
}

void OpenFileDialog::DrawFolderButton(const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    RECT rect = draw.rcItem;
    // 1. Pressed while the tree is shown: a frame around a highlight; else the plain face.
    if (TreeShown()) {
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
        FillRect(dc, &inner, highlight);
        // The brush was created for this one painting and is freed at once, or each repaint would
        // leak one.
        DeleteObject(highlight);
    } else {
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        FillRect(dc, &rect, face);
        DeleteObject(face);
    }
    // 2. The downward triangle, rows of n, n - 2 ... 1 pixels.
    const bool large = GetSystemMetrics(SM_CXSMICON) > 16;
    int n = large ? 15 : 7;
    int y = (rect.top + rect.bottom - n / 2) / 2;
    // LineTo leaves out its end point, so each line is n pixels long. From n = 7 the rows start at
    // x = 3, 4, 5 and 6 with 7, 5, 3 and 1 pixels, which keeps the tip centred at x = 6.
    for (int x = 3; n > 0; n -= 2, ++x, ++y) {
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x + n, y);
    }
    // 3. The caption beside it.
    rect.left = large ? 22 : 14;
    // Keeps the caption from painting its own background over the fill.
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, u"Folder:", -1, &rect, DT_VCENTER);
}

} // namespace vela
